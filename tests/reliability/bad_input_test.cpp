// Bad files offered to the editor's loads, through replay scripts: each one
// ends in a clear message, and the editor (its data, mode and menus) and the
// file itself are exactly as they were.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/command_list.h"
#include "reliability/reliability_support.h"
#include "support/rom_fixture.h"

namespace wellory::testing {
namespace {

namespace fs = std::filesystem;

Bytes GoodTld() {
  const LevelData data = RomData();
  return SerializeTldFile(data.coords, data.image.tables);
}

struct BadInput {
  const char* name;
  std::function<Bytes()> bytes;  // empty: the path is a directory
  int command;                   // cmd::kLoadRom or cmd::kLoadTld
  std::string message;           // the warning line; empty: "Could not open" the path
};

std::vector<BadInput> BadInputs() {
  const auto rom = [] { return MakeRomBytes(); };
  return {
      {"rom-empty", [] { return Bytes{}; }, cmd::kLoadRom, kNotRomLine},
      {"rom-three-bytes",
       [] {
         return Bytes{0x3B, 0x01, 0xCE};
       },
       cmd::kLoadRom, kNotRomLine},
      {"rom-signature-only",
       [] {
         return Bytes{0x3B, 0x01, 0xCE, 0x3C};
       },
       cmd::kLoadRom, kNotRomLine},
      {"rom-one-byte-short", [=] { return WithoutLastByte(rom()); }, cmd::kLoadRom, kNotRomLine},
      {"rom-wrong-signature", [=] { return WithByte(rom(), 3, 0x3D); }, cmd::kLoadRom, kNotRomLine},
      {"rom-level-shape-16",
       [=] { return WithByte(rom(), kTablesOffset + LevelShapeOffset(5), 16); }, cmd::kLoadRom,
       kNotRomLine},
      {"rom-level-shape-255",
       [=] { return WithByte(rom(), kTablesOffset + LevelShapeOffset(15), 255); }, cmd::kLoadRom,
       kNotRomLine},
      {"tld-file-as-rom", [] { return GoodTld(); }, cmd::kLoadRom, kNotRomLine},
      {"tld-empty", [] { return Bytes{}; }, cmd::kLoadTld, kNotTldLine},
      {"tld-lower-case",
       [] { return WithByte(WithByte(WithByte(GoodTld(), 0, 't'), 1, 'l'), 2, 'd'); },
       cmd::kLoadTld, kNotTldLine},
      {"tld-mixed-case", [] { return WithByte(GoodTld(), 2, 'd'); }, cmd::kLoadTld, kNotTldLine},
      {"tld-two-bytes",
       [] {
         return Bytes{'T', 'L'};
       },
       cmd::kLoadTld, kNotTldLine},
      {"tld-header-only",
       [] {
         return Bytes{'T', 'L', 'D'};
       },
       cmd::kLoadTld, kNotTldLine},
      {"tld-five-bytes",
       [] {
         return Bytes{'T', 'L', 'D', 0, 0};
       },
       cmd::kLoadTld, kNotTldLine},
      {"tld-one-byte-short", [] { return WithoutLastByte(GoodTld()); }, cmd::kLoadTld, kNotTldLine},
      {"tld-level-shape-16",
       [] { return WithByte(GoodTld(), kTldTablesOffset + LevelShapeOffset(0), 16); },
       cmd::kLoadTld, kNotTldLine},
      {"rom-file-as-tld", rom, cmd::kLoadTld, kNotTldLine},
      {"rom-directory", nullptr, cmd::kLoadRom, ""},
      {"tld-directory", nullptr, cmd::kLoadTld, ""},
  };
}

// Loads the test ROM, opens level 2 and turns it (so that there is work to
// lose); the bad load follows.
std::string Prefix(const fs::path& good) {
  return "answer open " + Q(good) +
         "\ncommand LoadRom\nmouse lup 0 0\nframe\n"
         "mouse move " +
         Cell(2) + "\nmouse ldown " + Cell(2) + "\nframe\nmouse lup " + Cell(2) +
         "\nkey tap Z\nframe\n";
}

// The state as dumped, and its status line apart: a refusal adds its notice.
struct StateAndStatus {
  nlohmann::json state;
  std::string status;
};

StateAndStatus SplitStatus(const ReplayRun& run) {
  StateAndStatus out{nlohmann::json::parse(EditorStateJson(run.editor, run.platform.title())), ""};
  out.status = out.state["status"];
  out.state.erase("status");
  out.state.erase("status_lines");
  return out;
}

// Whether a status line is the one before with the refused file named
// between the file and the keys.
bool NamesTheRefusal(const std::string& status, const std::string& before, const fs::path& path) {
  const std::size_t keys = before.rfind(" | ");
  const std::string head = before.substr(0, keys) + " | " + path.filename().string() + ": ";
  return status.rfind(head, 0) == 0 && status.ends_with(before.substr(keys));
}

// Each bad file is offered twice: as the first load, and after a level has
// been opened and edited.
TEST(BadInput, EachFileIsRefusedWithAMessageAndChangesNothing) {
  ScratchDir dir;
  const fs::path good = dir.Write("good.118", MakeRomBytes());
  ReplayRun start("frame\n");
  ASSERT_EQ(start.outcome.exit_code, 0) << start.outcome.error;
  const StateAndStatus start_state = SplitStatus(start);
  ReplayRun baseline(Prefix(good) + "frame\n");
  ASSERT_EQ(baseline.outcome.exit_code, 0) << baseline.outcome.error;
  ASSERT_EQ(baseline.editor.mode, EditorMode::ShapeView);
  const StateAndStatus baseline_state = SplitStatus(baseline);
  // The refused file's notice takes the place of the good one's ("edited
  // ROM 118", what the loaded ROM is).
  const std::string kOpenedNotice = " | edited ROM 118";
  std::string baseline_status = baseline_state.status;
  const std::size_t opened = baseline_status.find(kOpenedNotice);
  ASSERT_NE(opened, std::string::npos) << baseline_status;
  baseline_status.erase(opened, kOpenedNotice.size());

  for (const BadInput& c : BadInputs()) {
    SCOPED_TRACE(c.name);
    const fs::path path =
        dir.path() / (std::string(c.name) + (c.command == cmd::kLoadRom ? ".118" : ".TLD"));
    Bytes on_disk;
    if (c.bytes) {
      on_disk = c.bytes();
      dir.Write(path.filename().string(), on_disk);
    } else {
      fs::create_directory(path);
    }
    const std::string load =
        "answer open " + Q(path) + "\ncommand " + std::to_string(c.command) + "\nframe\n";
    // What the user sees: the dialog's answer, then the one warning.
    const std::vector<std::string> shown = {
        std::string("open \"") +
            (c.command == cmd::kLoadRom ? "Load ROM 118 File" : "Load TLD File") + "\" -> " +
            path.string(),
        c.message.empty() ? CouldNotOpen(path) : c.message};

    // The first load: still the start-up animation, both saves grayed, the
    // mouse not latched, no data.
    ReplayRun first(load);
    ASSERT_EQ(first.outcome.exit_code, 0) << first.outcome.error;
    std::vector<std::string> expected = start.log;
    expected.insert(expected.end(), shown.begin(), shown.end());
    EXPECT_EQ(WithoutReasons(first.log), expected);
    EXPECT_EQ(std::memcmp(&first.editor.data, &start.editor.data, sizeof(LevelData)), 0);
    const StateAndStatus first_state = SplitStatus(first);
    EXPECT_EQ(first_state.state, start_state.state);
    EXPECT_TRUE(NamesTheRefusal(first_state.status, start_state.status, path))
        << first_state.status;

    ReplayRun run(Prefix(good) + load);
    ASSERT_EQ(run.outcome.exit_code, 0) << run.outcome.error;
    expected = baseline.log;
    expected.insert(expected.end(), shown.begin(), shown.end());
    EXPECT_EQ(WithoutReasons(run.log), expected);

    // Nothing in the editor changed: data bit for bit, mode, menus, marks.
    EXPECT_EQ(std::memcmp(&run.editor.data, &baseline.editor.data, sizeof(LevelData)), 0);
    const StateAndStatus state = SplitStatus(run);
    EXPECT_EQ(state.state, baseline_state.state);
    // The status line names the refused file after what it showed before.
    EXPECT_TRUE(NamesTheRefusal(state.status, baseline_status, path)) << state.status;
    // Nor the file.
    if (c.bytes) {
      EXPECT_EQ(ReadAll(path), on_disk);
    } else {
      EXPECT_TRUE(fs::is_directory(path));
    }
  }
}

TEST(BadInput, AMissingFileIsNamedInTheMessage) {
  ScratchDir dir;
  const fs::path good = dir.Write("good.118", MakeRomBytes());
  const fs::path missing = dir.path() / "no such file.118";
  ReplayRun run(Prefix(good) + "answer open " + Q(missing) + "\ncommand LoadRom\n");
  ASSERT_EQ(run.outcome.exit_code, 0) << run.outcome.error;
  EXPECT_EQ(WithoutReason(run.log.back()), CouldNotOpen(missing));
  EXPECT_EQ(run.editor.mode, EditorMode::ShapeView);
  EXPECT_FALSE(fs::exists(missing));
}

// A file longer than its format is taken: its first bytes are the level
// data, and what follows is ignored.
TEST(BadInput, LongerFilesAreTakenFromTheirFirstBytes) {
  ScratchDir dir;
  const fs::path good = dir.Write("good.118", MakeRomBytes());

  Bytes long_rom = MakeRomBytes();
  Bytes tail(3000, 0xA5);
  tail[0] = 0x3B;  // another signature after the image changes nothing
  long_rom.insert(long_rom.end(), tail.begin(), tail.end());
  const fs::path rom_path = dir.Write("long.118", long_rom);
  ReplayRun rom(Prefix(good) + "answer open " + Q(rom_path) + "\ncommand LoadRom\nframe\n");
  ASSERT_EQ(rom.outcome.exit_code, 0) << rom.outcome.error;
  EXPECT_EQ(rom.editor.mode, EditorMode::LevelSelect);
  EXPECT_EQ(std::memcmp(&rom.editor.data.image, long_rom.data(), kImageSize), 0);
  EXPECT_EQ(rom.log.back(), "open \"Load ROM 118 File\" -> " + rom_path.string());
  EXPECT_EQ(ReadAll(rom_path), long_rom);

  LevelData data = RomData();
  data.coords.shape_x[4][4] = 77.25;
  data = SavedForm(data);
  Bytes long_tld = SerializeTldFile(data.coords, data.image.tables);
  long_tld.insert(long_tld.end(), 100, 0x5A);
  const fs::path tld_path = dir.Write("long.TLD", long_tld);
  ReplayRun tld(Prefix(good) + "answer open " + Q(tld_path) + "\ncommand LoadTld\nframe\n");
  ASSERT_EQ(tld.outcome.exit_code, 0) << tld.outcome.error;
  EXPECT_EQ(tld.editor.mode, EditorMode::LevelSelect);
  EXPECT_EQ(std::memcmp(&tld.editor.data.coords, &data.coords, sizeof(ShapeCoords)), 0);
  EXPECT_EQ(std::memcmp(&tld.editor.tables(), &data.image.tables, sizeof(ShapeTables)), 0);
  EXPECT_EQ(tld.log.back(), "open \"Load TLD File\" -> " + tld_path.string());
}

}  // namespace
}  // namespace wellory::testing
