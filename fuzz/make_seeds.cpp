// Writes the seed corpora of the fuzz targets, all made by our own code:
//   make_seeds DIR   ->  DIR/rom_reader, DIR/tld_reader, DIR/replay_script,
//                        DIR/json_import, DIR/ips_patch, DIR/editor, DIR/tool_verbs
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/command_list.h"
#include "core/keys.h"
#include "data/level_files.h"
#include "editor_fuzz_input.h"
#include "fuzz_files.h"
#include "ips.h"
#include "level_json.h"

namespace fs = std::filesystem;
using namespace wellory;
using namespace wellory::fuzz;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The folder is made on demand, so callers need no setup. Binary mode keeps newline bytes as
// given, and truncation makes a second run replace a seed of the same name.
void Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The text goes out without a terminating zero, so the reader under test sees exactly the
// characters of the string.
void WriteText(const fs::path& dir, const std::string& name, const std::string& text) {
  Write(dir, name, Bytes(text.begin(), text.end()));
}

// The index counts doubles from the start of the coordinates, not bytes. There is no bounds check:
// the file must reach at least kTldCoordsOffset + 8 * index + 8 bytes. memcpy is used because the
// offset need not be aligned for a double.
void SetDouble(Bytes& tld, std::size_t index, double v) {
  std::memcpy(tld.data() + kTldCoordsOffset + 8 * index, &v, sizeof v);
}

void RomSeeds(const fs::path& dir) {
  const Bytes rom = DemoRomBytes();
  Write(dir, "demo.118", rom);
  Write(dir, "signature-only.118", Bytes(rom.begin(), rom.begin() + 4));
  // One byte less than the 2048 a ROM needs, the nearest length that is too short.
  Write(dir, "short.118", Bytes(rom.begin(), rom.begin() + 2047));
  Bytes longer = rom;
  // Two images end to end: the reader should take the first 2048 bytes and ignore the rest.
  longer.insert(longer.end(), rom.begin(), rom.end());
  Write(dir, "long.118", longer);
  Bytes shape16 = rom;
  // Shapes are numbered 0 to 15, so 16 in the last level_shape entry is the smallest value out of
  // range. The rest of the image stays as it was.
  shape16[kTablesOffset + offsetof(ShapeTables, level_shape) + 15] = 16;
  Write(dir, "shape16.118", shape16);
  // A whole file of the other kind, given to the ROM reader.
  Write(dir, "tld-as-rom", FractionalTldBytes());
}

void TldSeeds(const fs::path& dir) {
  const Bytes tld = FractionalTldBytes();
  Write(dir, "fractional.TLD", tld);
  Bytes special = tld;
  SetDouble(special, 0, std::numeric_limits<double>::quiet_NaN());
  SetDouble(special, 1, std::numeric_limits<double>::infinity());
  SetDouble(special, 2, -std::numeric_limits<double>::infinity());
  SetDouble(special, 3, 1e308);
  // Indexes from 256 up are in the second half of the 512 doubles, so both halves get odd values.
  SetDouble(special, 256 + 4, -1e308);
  SetDouble(special, 256 + 5, std::numeric_limits<double>::denorm_min());
  Write(dir, "special.TLD", special);
  Bytes all_nan = tld;
  for (std::size_t i = 0; i < 512; ++i) SetDouble(all_nan, i, std::nan(""));
  Write(dir, "all-nan.TLD", all_nan);
  // One byte short of the 4995 that a TLD needs.
  Write(dir, "short.TLD", Bytes(tld.begin(), tld.begin() + 4994));
  Bytes lower = tld;
  lower[0] = 't';
  Write(dir, "lower.TLD", lower);
  Bytes longer = tld;
  // Pads the file with 0x55 past the 4995 bytes the reader uses, so there is a tail to ignore.
  longer.resize(6000, 0x55);
  Write(dir, "long.TLD", longer);
}

void ReplaySeeds(const fs::path& dir) {
  WriteText(dir, "load-and-open",
            "screen 1920 1080\n"
            "# load a ROM and open level 1\n"
            "answer open \"levels/demo.118\"\n"
            "command LoadRom\n"
            "frame 3\n"
            "mouse move 100 120\n"
            "mouse ldown 100 120\n"
            "frame\n"
            "mouse lup 100 120 0\n"
            "key tap Z\n"
            "key down LEFT\n"
            "frame 2\n"
            "key up LEFT\n"
            "dump frame \"out/frame.pgm\"\n"
            "dump state \"out/state.json\"\n");
  // After the C++ escapes are resolved, the second text answer reads "a\"b\\c" in the script,
  // which tests an escaped quote and an escaped backslash. The clock value is the largest that
  // fits 32 bits.
  WriteText(dir, "dialogs",
            "command AngleStep\n"
            "answer dialog set 1000 \"22.5\" enter\n"
            "answer dialog set 1000 \"a\\\"b\\\\c\" click 1003 escape\n"
            "answer box yes\n"
            "answer box no\n"
            "answer box ok\n"
            "answer box cancel\n"
            "answer menu Centre\n"
            "answer menu none\n"
            "answer save cancel\n"
            "answer save \"x.TLD\"\n"
            "foreground off\n"
            "foreground on\n"
            "clock 4294967295\n"
            "size 260\n"
            "close\n");
  // Keys appear both by name and as a plain number (65), and mouse lines both with and without the
  // trailing number.
  WriteText(dir, "keys",
            "key tap F1\nkey tap F2\nkey tap NUMPAD4\nkey tap NUMPAD6\nkey tap ADD\n"
            "key tap SUBTRACT\nkey tap PRIOR\nkey tap NEXT\nkey tap INSERT\nkey tap DELETE\n"
            "key tap APPS\nkey tap SPACE\nkey tap BACK\nkey tap 65\nkey down UP\nkey up DOWN\n"
            "mouse rdown 1 2\nmouse mdown 3 4 16\nmouse rup 5 6\nmouse mup 7 8\n");
  WriteText(dir, "bad-line", "frame\nfrobnicate 3\n");
  WriteText(dir, "bad-quote", "answer open \"unterminated\n");
  WriteText(dir, "late-screen", "frame\nscreen 800 600\n");
  // Several values sit just past an integer limit: 4294967296 is 2^32, 18446744073709551616 is
  // 2^64, and 2147483648 and -2147483649 are one outside the signed 32-bit range.
  WriteText(dir, "huge-numbers",
            "screen 99999999999999999999 -99999999999999999999\n"
            "frame 4294967296\nclock 18446744073709551616\nsize -2147483649\n"
            "mouse move 2147483648 -2147483649 4294967296\ncommand 1e9\n"
            "answer menu 99999999999999999999\n");
  WriteText(dir, "long-lines",
            "# " + std::string(20000, 'c') + "\nanswer open \"" + std::string(10000, 'p') +
                "\"\nframe\n");
}

// Whole-editor inputs: a few sessions a user would have, then noise.
void EditorSeeds(const fs::path& dir) {
  // CommandIndex gives 0 for a number it can't find, so a command missing from the choices would
  // silently become the first one. A command that opens a dialog needs its answer bytes pushed
  // straight after it.
  const auto command = [](Bytes& b, int c) {
    b.push_back(kOpCommand);
    b.push_back(CommandIndex(c));
  };
  // Coordinates go high byte first: x = 300 becomes 1, 44. The top bit of the operation byte picks
  // the right button.
  const auto click = [](Bytes& b, int x, int y, bool right = false) {
    b.push_back(static_cast<std::uint8_t>(kOpClick | (right ? 0x80 : 0)));
    b.push_back(static_cast<std::uint8_t>(x >> 8));
    b.push_back(static_cast<std::uint8_t>(x));
    b.push_back(static_cast<std::uint8_t>(y >> 8));
    b.push_back(static_cast<std::uint8_t>(y));
  };
  // KeyIndex also falls back to 0, so a key that is not in kKeys would be tapped as vk::kLeft.
  const auto key = [](Bytes& b, int k) {
    b.push_back(kOpTapKey);
    b.push_back(KeyIndex(k));
  };
  // The step runs 1 + b % 3 frames, hence n - 1. Only 1 to 3 work: n = 4 would store 3 and run a
  // single frame.
  const auto frames = [](Bytes& b, int n) {
    b.push_back(kOpFrames);
    b.push_back(static_cast<std::uint8_t>(n - 1));
  };

  // Load the demo ROM, open a level, turn and move it, save both kinds.
  Bytes open_level;
  command(open_level, cmd::kLoadRom);
  // This byte answers the open dialog. It has to follow its command directly, since the position
  // of a byte decides whether it is an answer or the next operation.
  open_level.push_back(kOpenGoodRom);
  frames(open_level, 2);
  click(open_level, 60, 60);
  key(open_level, 'Z');
  key(open_level, vk::kLeft);
  key(open_level, vk::kAdd);
  command(open_level, cmd::kRotate45);
  command(open_level, cmd::kSaveRom);
  open_level.push_back(kSaveRom);
  command(open_level, cmd::kSaveTld);
  open_level.push_back(kSaveTld);
  Write(dir, "open-level", open_level);

  // Segment editing: enter, move through segments, draw a new shape, undo.
  Bytes segments;
  command(segments, cmd::kLoadTld);
  segments.push_back(kOpenGoodTld);
  click(segments, 200, 150);
  command(segments, cmd::kEditLevel);
  for (int i = 0; i < 4; ++i) key(segments, vk::kRight);
  key(segments, vk::kInsert);
  key(segments, vk::kDelete);
  key(segments, vk::kUp);
  command(segments, cmd::kNewLevel);
  key(segments, vk::kSpace);
  command(segments, cmd::kUndo);
  segments.push_back(1);  // yes
  Write(dir, "segments", segments);

  // Dialogs with numbers, text and Enter.
  Bytes dialogs;
  command(dialogs, cmd::kLoadRom);
  dialogs.push_back(kOpenGoodRom);
  click(dialogs, 300, 300);
  command(dialogs, cmd::kAngleStep);
  dialogs.insert(dialogs.end(), {2, 0, 12, 5});  // set edit "200"? then Enter
  command(dialogs, cmd::kScalePoints);
  dialogs.insert(dialogs.end(), {3, 0, 4, 2, 5});
  command(dialogs, cmd::kScaleLevel);
  dialogs.insert(dialogs.end(), {1, 0, 7});
  command(dialogs, cmd::kAbout);
  dialogs.push_back(0);
  Write(dir, "dialogs", dialogs);

  // Refused and odd files one after the other, a context menu, closing.
  Bytes refusals;
  // Runs through choices 5 to 14. Odd ones go to the TLD command and even ones to the ROM command,
  // so some files meet the wrong loader: the long ROM is 7 and goes to kLoadTld.
  for (std::uint8_t choice = kOpenBadSignature; choice <= kOpenCancel; ++choice) {
    command(refusals, choice % 2 ? cmd::kLoadTld : cmd::kLoadRom);
    refusals.push_back(choice);
  }
  command(refusals, cmd::kLoadRom);
  // The long ROM again, this time through the ROM command.
  refusals.push_back(kOpenLongRom);
  click(refusals, 100, 100);
  click(refusals, 100, 100, true);
  refusals.insert(refusals.end(), {1, CommandIndex(cmd::kCentre)});
  // With the top bit set this step is WM_SIZE, and the two bytes are the width, 130. The same
  // operation without the bit, pushed next, is WM_CLOSE.
  refusals.insert(refusals.end(), {kOpSizeOrClose | 0x80, 0, 130});
  refusals.push_back(kOpSizeOrClose);
  refusals.push_back(0);  // cancel the exit
  Write(dir, "refusals", refusals);

  // NaN, infinite and huge doubles loaded, viewed from the doubles.
  Bytes special;
  for (std::uint8_t s = 0; s < 6; ++s) {
    // The double index is two bytes, high byte first, and steps by 17: 0, 17, 34 and so on to 85.
    // With the top bit clear the last byte picks the special value, so the six steps use six
    // different ones.
    special.insert(special.end(), {kOpCustomTld, 0, static_cast<std::uint8_t>(s * 17), s});
  }
  click(special, 60, 60);
  command(special, cmd::kAccurateValues);
  frames(special, 2);
  command(special, cmd::kView2d);
  command(special, cmd::kEditLevel);
  key(special, vk::kRight);
  frames(special, 2);
  Write(dir, "special-doubles", special);

  // More steps than an input may take: the last ones are never run.
  Bytes long_session;
  command(long_session, cmd::kLoadRom);
  long_session.push_back(kOpenGoodRom);
  click(long_session, 60, 60);
  // Repeats Left, Z, Z, two bytes a tap, which adds 800 bytes to the session.
  for (int i = 0; i < 400; ++i) key(long_session, (i % 3) ? 'Z' : vk::kLeft);
  Write(dir, "step-cap", long_session);

  // The fixed seed makes the noise files identical on every run, so regenerating the corpus does
  // not change it.
  std::mt19937 rng(20261222);
  for (int n = 0; n < 8; ++n) {
    // Sizes grow by 32, from 64 to 288 bytes.
    Bytes noise(64 + 32 * n);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    // The first three bytes are overwritten to load the demo ROM, so the noise acts on an editor
    // with levels in it.
    noise[0] = kOpCommand;
    noise[1] = CommandIndex(cmd::kLoadRom);
    noise[2] = kOpenGoodRom;
    Write(dir, "noise-" + std::to_string(n), noise);
  }
}

void JsonSeeds(const fs::path& dir) {
  const LevelData demo = DemoData();
  WriteText(dir, "demo-rom.json", tool::LevelsToJson(demo, FileKind::Rom).dump(2));
  LevelData fractional = demo;
  FileKind kind{};
  const Bytes tld = FractionalTldBytes();
  // The reader sets the kind that the export then uses. If the parse fails, this file is not
  // written.
  if (ParseLevelFile(tld, fractional, kind).ok())
    WriteText(dir, "fractional-tld.json", tool::LevelsToJson(fractional, kind).dump());
  LevelData special = fractional;
  special.coords.shape_x[0][0] = std::numeric_limits<double>::quiet_NaN();
  special.coords.shape_x[0][1] = std::numeric_limits<double>::infinity();
  special.coords.shape_y[0][2] = -std::numeric_limits<double>::infinity();
  special.coords.shape_y[0][3] = 1e308;
  special.image.tables.open_flag[2] = 0x40;
  // Must come after the doubles are changed: it derives the coordinate bytes from them, and the
  // export should hold a matching pair.
  SyncShapeBytes(special);
  WriteText(dir, "special-tld.json", tool::LevelsToJson(special, FileKind::Tld).dump());
  // Nesting past the limit and at it, as a whole text and inside a field.
  const std::string demo_text = tool::LevelsToJson(demo, FileKind::Rom).dump();
  // The depth counts arrays: nested(2, "1") gives [[1]].
  const auto nested = [](std::size_t depth, const std::string& inner) {
    return std::string(depth, '[') + inner + std::string(depth, ']');
  };
  // Relies on the compact dump, where no space follows the colon. If the text were not found,
  // replace would throw std::out_of_range.
  const auto with_version = [&](const std::string& value) {
    std::string text = demo_text;
    const std::string version = "\"version\":1";
    return text.replace(text.find(version), version.size(), "\"version\":" + value);
  };
  WriteText(dir, "deep-65.json", nested(65, ""));
  WriteText(dir, "deep-64.json", nested(64, "1"));
  // Not valid JSON at any depth, because an object needs a key before a nested brace.
  WriteText(dir, "deep-objects.json", std::string(3000, '{') + std::string(3000, '}'));
  WriteText(dir, "deep-version.json", with_version(nested(5000, "1")));
  // The enclosing object is one level itself, so 63 arrays inside it make 64 in total, right at
  // the limit.
  WriteText(dir, "version-63.json", with_version(nested(63, "")));
  // Numbers past every range, and a long string.
  std::string huge = demo_text;
  const std::string first_point = "[128,16]";
  // One point becomes two, so the shape also has a pair too many. 1e400 overflows a double and
  // -1e-400 underflows; the integers are one past the unsigned and signed 64-bit ranges.
  huge.replace(huge.find(first_point), first_point.size(),
               "[1e400,-1e-400],[18446744073709551616,-9223372036854775809]");
  WriteText(dir, "huge-numbers.json", huge);
  WriteText(dir, "long-string.json", "{\"format\": \"" + std::string(20000, 'w') + "\"}");
  WriteText(dir, "wrong-version.json",
            "{\"format\": \"wellory-levels\", \"version\": 2, \"level_shape\": [], "
            "\"shapes\": []}");
}

// In the hand-written patch the record offset 0x0007FF is 2047 and the length is 4, so it covers
// bytes 2047 to 2050 of an image that ends after 2047.
void IpsSeeds(const fs::path& dir) {
  const Bytes rom = DemoRomBytes();
  Bytes modified = rom;
  // XOR with a nonzero value is sure to change the byte, whatever the demo image holds there.
  for (std::size_t i = 0x17C; i < 0x17C + 40; ++i) modified[i] ^= 0x21;
  for (std::size_t i = 1000; i < 1100; ++i) modified[i] = 0x77;  // a run
  // The last byte of the image, so a record has to end exactly at its edge.
  modified[2047] ^= 1;
  Write(dir, "changes.ips", tool::MakeIps(rom, modified));
  Write(dir, "empty.ips", tool::MakeIps(rom, rom));
  // One record that starts inside the image and runs past its end.
  Write(dir, "outside.ips",
        {'P', 'A', 'T', 'C', 'H', 0x00, 0x07, 0xFF, 0x00, 0x04, 'a', 'b', 'c', 'd', 'E', 'O', 'F'});
}

// wellory-tool inputs: form index (tool_verbs_fuzz.cpp's table), option
// byte (low bits 0: standard output is /dev/full), then the input file.
void ToolSeeds(const fs::path& dir) {
  const Bytes rom = DemoRomBytes();
  const Bytes tld = FractionalTldBytes();
  const std::string json = tool::LevelsToJson(DemoData(), FileKind::Rom).dump(2);
  Bytes modified = rom;
  for (std::size_t i = 0x17C; i < 0x17C + 16; ++i) modified[i] ^= 0x11;
  // Made against the demo image, which is also the base the apply form patches.
  const Bytes ips = tool::MakeIps(rom, modified);
  const std::string script = "answer open demo.118\ncommand LoadRom\nanswer box ok\nclose\n";
  const auto seed = [&](const std::string& name, std::uint8_t form, std::uint8_t options,
                        const Bytes& input) {
    Bytes b = {form, options};
    b.insert(b.end(), input.begin(), input.end());
    Write(dir, name, b);
  };
  const Bytes json_bytes(json.begin(), json.end());
  const Bytes script_bytes(script.begin(), script.end());
  // The order matters: entry i is the input file for form i of kForms, so 12 is the changed image
  // for patch and 13 the patch for apply. A form inserted in that table shifts the later entries.
  const Bytes inputs[] = {rom,        tld, rom, tld,          json_bytes,  json_bytes,
                          json_bytes, rom, tld, rom,          tld,         rom,
                          modified,   ips, rom, script_bytes, script_bytes};
  // Option byte 1 has nonzero low bits, so standard output is an ordinary memory file, and a clear
  // top bit, so no extra word is added.
  for (std::uint8_t form = 0; form < std::size(inputs); ++form)
    seed("form-" + std::to_string(form), form, 1, inputs[form]);
  seed("export-to-full", 2, 0, rom);
  seed("replay-to-full", 15, 0, script_bytes);
  // The byte is 0x91, or 145. The target shifts it right by 3 to get 18, top bit included, and 18
  // % 12 picks entry 6 of kExtras, "--help".
  seed("extra-word", 0, 0x80 | (2 << 3) | 1, rom);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  // The folder need not exist. Files already there under other names are left alone.
  const fs::path root = argv[1];
  RomSeeds(root / "rom_reader");
  TldSeeds(root / "tld_reader");
  ReplaySeeds(root / "replay_script");
  EditorSeeds(root / "editor");
  JsonSeeds(root / "json_import");
  IpsSeeds(root / "ips_patch");
  ToolSeeds(root / "tool_verbs");
  return 0;
}
