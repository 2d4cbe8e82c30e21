// The status line through whole-editor replays: each mode with its values,
// the hovered and marked levels, the changed mark and the file notices.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/status_text.h"
#include "data/level_files.h"
#include "platform/headless/replay.h"
#include "support/rom_fixture.h"
#include "support/script_words.h"
#include "support/test_editor.h"

namespace wellory {
namespace {

using testing::Cell;
using testing::MakeRomBytes;
using testing::Q;
using testing::ReadAll;
using testing::ScratchDir;

// The key hints form the last section of the status line, one text for each mode. The semicolons
// matter: a narrow line drops hints in whole pieces between them.
const std::string kStartKeys = "File > Load ROM or Load TLD File to begin; hold Space to restart";
const std::string kSelectKeys = "click: open a level; right-click two levels: exchange them";
const std::string kViewKeys =
    "arrows move; Z/X turn; Insert/Delete scale; F2 new shape; F1 levels; right button: menu";
const std::string kSegmentKeys =
    "Space: next segment; Backspace: take back; Page Up/Down: length; Z/X: turn; right button: "
    "End Edit";

// What the status line says of the test ROM for a while after it is loaded.
const std::string kEdited = "edited ROM 118";

// Level 6 of the test ROM: shape 10, closed, level_scale 20, y_origin 130 and
// eye bytes 00 A0.
const std::string kLevel6 = "level 6 shape 10 closed, scale 20, y_origin 130, eye 160";
// Segment edit shows the same values in another order, with the shape last and without the level
// number or "closed". The eye bytes are read high byte first: 0 * 256 + 0xA0 = 160.
const std::string kLevel6Parameters = "scale 20, y_origin 130, eye 160, shape 10";
const std::string kHover6 = "level select, level 6 shape 10";

// Script pieces; "@NAME" stands for the path of NAME in the scratch folder.
std::string Load(const std::string& name) {
  // The name runs from "@" to the end of the line, so nothing may follow it there. Each piece ends
  // with a newline so that pieces can be joined with +.
  return "answer open @" + name + "\ncommand LoadRom\nmouse lup 0 0\n";
}
std::string LoadTld(const std::string& name) {
  return "answer open @" + name + "\ncommand LoadTld\nmouse lup 0 0\n";
}
// Levels are counted from 0 here and from 1 in the status line: Hover(5) shows "level 6". The
// frame lets the editor take in the move.
std::string Hover(int level) {
  return "mouse move " + Cell(level) + "\nframe\n";
}
// One right click. The first marks a level, and a second on another level exchanges the two.
std::string Mark(int level) {
  return "mouse rdown " + Cell(level) + "\nframe\nmouse rup " + Cell(level) + "\n";
}
// Hovers first, so the pointer is already on the level when the button goes down.
std::string Open(int level) {
  return Hover(level) + "mouse ldown " + Cell(level) + "\nframe\nmouse lup " + Cell(level) + "\n";
}
// One press turns the shape once. The closing frame lets the editor see the key up, so kTurn can
// be repeated as a separate press.
const std::string kTurn = "key down Z\nframe\nkey up Z\nframe\n";
const std::string kSpace = "key down SPACE\nframe\nkey up SPACE\nframe\n";
// Undo asks before it acts, so the yes has to be queued first.
const std::string kUndo = "answer box yes\ncommand Undo\n";
std::string Save(const std::string& name) {
  return "answer save @" + name + "\ncommand SaveRom\n";
}

// The name is printed when a case fails; steps may use the "@" forms that Expand replaces.
struct StatusCase {
  const char* name;
  std::string steps;
  std::string status;  // "@DIR" stands for the scratch folder
};

// Writes the input files once and runs each case in a new replay. Files saved by one case stay in
// the folder for the next, so a case should not rely on a file being absent unless no other case
// writes it.
class StatusReplay {
 public:
  StatusReplay() {
    const std::vector<std::uint8_t> rom = MakeRomBytes();
    dir_.Write("levels.118", rom);
    dir_.Write("other.118", rom);
    dir_.Write("уровни.118", rom);
    LevelData data;
    FileKind kind = FileKind::Rom;
    // Parsing the ROM yields the coordinates and tables for the TLD file, so both kinds of file
    // describe the same levels.
    EXPECT_TRUE(ParseLevelFile(rom, data, kind).ok());
    dir_.Write("关卡.TLD", SerializeTldFile(data.coords, data.image.tables));
    dir_.Write("\xE9t\xE9.118", rom);
    // The first ten bytes keep the ROM's opening bytes intact. A wrong start is reported before a
    // short length, so without them the "too short" message would not be reached.
    dir_.Write("short.118", std::vector<std::uint8_t>(rom.begin(), rom.begin() + 10));
    std::vector<std::uint8_t> bad_level = rom;
    // Shapes are numbered 0..15, so 16 is the first number out of range. Index 2 is the level that
    // the message calls level 3.
    bad_level[kTablesOffset + offsetof(ShapeTables, level_shape) + 2] = 16;
    dir_.Write("bad-level.118", bad_level);
  }

  // The status after the steps, as "dump state" writes it.
  std::string StatusAfter(const std::string& steps) {
    // The dump is overwritten on each call and read back at once. No line callback is passed
    // because only the state matters here.
    const std::filesystem::path dump = dir_.path() / "state.json";
    const ReplayOutcome out =
        RunReplayText(Expand(steps) + "dump state " + Q(dump) + "\n", nullptr);
    EXPECT_EQ(out.exit_code, kReplayOk) << out.error;
    const auto bytes = ReadAll(dump);
    return nlohmann::json::parse(std::string(bytes.begin(), bytes.end()))["status"];
  }

  std::string Expand(std::string text) const {
    // "@DIR" has to be replaced first, or the loop below would take it for a file named DIR. It
    // becomes the bare path, without quotes, as it appears inside messages.
    for (std::size_t at = text.find("@DIR"); at != std::string::npos; at = text.find("@DIR"))
      text.replace(at, 4, dir_.path().string());
    // Replaces "@NAME" up to the end of the line with the quoted path, so "answer open @a.118"
    // names a.118 in the scratch folder. A name with no newline after it runs to the end of the
    // text.
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
      const std::size_t end = text.find('\n', at);
      const std::string name = text.substr(at + 1, end - at - 1);
      const std::string path = Q(dir_.path() / name);
      text.replace(at, end - at, path);
      // Continues behind the inserted path, so an "@" inside the path itself is not expanded
      // again.
      at += path.size();
    }
    return text;
  }

  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  ScratchDir dir_;
};

std::string Join(const std::vector<std::string>& sections) {
  std::string out;
  // The separator goes in front of every section but the first: "start-up" and "no file" give
  // "start-up | no file".
  for (const std::string& s : sections) out += (out.empty() ? "" : " | ") + s;
  return out;
}

TEST(StatusText, EachModeShowsItsValuesAndKeys) {
  StatusReplay r;
  // Segment 0 of shape 10 runs from (208, 128) to (202, 159).
  const std::string measure = " len 31.5753 \u2220 -100.954\u00B0, ";
  // The measure follows from the two points: dx = -6 and dy = 31 give a length of sqrt(36 + 961) =
  // 31.5753. The angle is -100.954 and not +100.954 because y is negated before it is taken. In
  // the exchange case level 2 held shape 14, so level 6 shows 14 afterwards. Starting a new shape
  // sets no changed mark, while laying out the next segment does.
  const std::vector<StatusCase> cases = {
      {"start-up", "", Join({"start-up", "no file", kStartKeys})},
      {"loaded, nothing hovered yet", Load("levels.118"),
       Join({"level select", "levels.118", kEdited, kSelectKeys})},
      {"hovered", Load("levels.118") + Hover(5),
       Join({kHover6, "levels.118", kEdited, kSelectKeys})},
      {"hovered and marked", Load("levels.118") + Hover(1) + Mark(1) + Hover(5),
       Join({kHover6 + ", marked level 2", "levels.118", kEdited, kSelectKeys})},
      {"the mark goes with the exchange", Load("levels.118") + Mark(1) + Hover(5) + Mark(5),
       Join({"level select, level 6 shape 14", "levels.118 *", kEdited, kSelectKeys})},
      {"an open shape", Load("levels.118") + Open(3),
       Join({"level 4 shape 12 open, scale 22, y_origin 132, eye 192", "levels.118", kEdited,
             kViewKeys})},
      {"shape view", Load("levels.118") + Open(5),
       Join({kLevel6, "levels.118", kEdited, kViewKeys})},
      {"segment edit", Load("levels.118") + Open(5) + "command EditLevel\n",
       Join({"seg 1/15" + measure + kLevel6Parameters, "levels.118", kEdited, kSegmentKeys})},
      // Space lays the next segment out from the length and angle: a change.
      {"the next segment", Load("levels.118") + Open(5) + "command EditLevel\n" + kSpace,
       Join({"seg 2/15" + measure + kLevel6Parameters, "levels.118 *", kEdited, kSegmentKeys})},
      {"a new shape", Load("levels.118") + Open(5) + "command NewLevel\n",
       Join({"seg 1/1" + measure + kLevel6Parameters, "levels.118", kEdited, kSegmentKeys})},
      {"back to level select", Load("levels.118") + Open(5) + "key down F1\nframe\nkey up F1\n",
       Join({kHover6, "levels.118", kEdited, kSelectKeys})},
  };
  // Every case starts a new editor, so their order does not matter to the editor's state.
  for (const StatusCase& c : cases) EXPECT_EQ(r.StatusAfter(c.steps), c.status) << c.name;
}

TEST(StatusText, TheMarkFollowsTheWorkAgainstTheLastLoadOrSave) {
  StatusReplay r;
  const std::string view = Load("levels.118") + Open(5);
  // The mark compares the work with the last load or save and does not count edits. Two turns and
  // one Undo give the loaded shape again, so the mark goes. After a save the same Undo also
  // returns to the loaded shape, which now differs from the saved file, so the mark appears. In
  // the last case the hovered level outlives the load, so level 6 is still shown.
  const std::vector<StatusCase> cases = {
      {"after a load", view, Join({kLevel6, "levels.118", kEdited, kViewKeys})},
      {"display choices are no change", view + "command SafeFrame\ncommand View2d\n",
       Join({kLevel6, "levels.118", kEdited, kViewKeys})},
      {"after an edit", view + kTurn, Join({kLevel6, "levels.118 *", kEdited, kViewKeys})},
      {"after a save", view + kTurn + Save("saved.118"),
       Join({kLevel6, "saved.118", "saved saved.118", kViewKeys})},
      {"an edit after the save", view + kTurn + Save("saved.118") + kTurn,
       Join({kLevel6, "saved.118 *", "saved saved.118", kViewKeys})},
      {"after Undo", view + kTurn + kTurn + kUndo,
       Join({kLevel6, "levels.118", kEdited, kViewKeys})},
      {"Undo after a save differs from the save", view + kTurn + Save("saved.118") + kUndo,
       Join({kLevel6, "saved.118 *", "saved saved.118", kViewKeys})},
      {"after a new load", view + kTurn + Load("other.118"),
       Join({kHover6, "other.118", kEdited, kSelectKeys})},
  };
  for (const StatusCase& c : cases) EXPECT_EQ(r.StatusAfter(c.steps), c.status) << c.name;
}

TEST(StatusText, FileNoticesNameTheFileAndTheReason) {
  StatusReplay r;
  const std::string& select = kHover6;
  const std::string loaded = Load("levels.118") + Hover(5);
  // A notice set at 1000 lasts while less than 5000 ms have passed: it shows at 5999 and is gone
  // at 6000. In the wrap case the 32-bit clock has 296 ms left before it returns to 0, so at 2000
  // only 2296 ms have passed and the notice still shows. A refused file leaves the earlier file's
  // name and levels in place. A TLD load gives no notice, since there is no ROM to describe.
  const std::vector<StatusCase> cases = {
      {"saved, for 5000 ms of the clock", "clock 1000\n" + loaded + Save("s.118") + "clock 5999\n",
       Join({select, "s.118", "saved s.118", kSelectKeys})},
      {"and then no more", "clock 1000\n" + loaded + Save("s.118") + "clock 6000\n",
       Join({select, "s.118", kSelectKeys})},
      {"across the clock's wrap", "clock 4294967000\n" + loaded + Save("s.118") + "clock 2000\n",
       Join({select, "s.118", "saved s.118", kSelectKeys})},
      {"a file too short", loaded + Load("short.118"),
       Join({select, "levels.118", "short.118: ROM 118 image too short: 10 bytes, needs 2048",
             kSelectKeys})},
      {"a level naming no shape", loaded + Load("bad-level.118"),
       Join({select, "levels.118",
             "bad-level.118: level 3 names shape 16 (level_shape[2]); shapes are numbered 0..15",
             kSelectKeys})},
      {"a ROM given as TLD", LoadTld("levels.118"),
       Join({"start-up", "no file",
             "levels.118: not a TLD file: starts with 3B 01 CE, not \"TLD\" (54 4C 44)",
             kStartKeys})},
      {"a file that is not there", loaded + Load("missing.118"),
       Join({select, "levels.118",
             "missing.118: cannot open @DIR/missing.118: No such file or directory", kSelectKeys})},
      {"a good load clears the notice", Load("short.118") + loaded,
       Join({select, "levels.118", kEdited, kSelectKeys})},
      {"a refusal also goes after its time",
       "clock 1000\n" + loaded + Load("short.118") + "clock 6000\n",
       Join({select, "levels.118", kSelectKeys})},
      // The save recomputed the derived tables, which the test ROM holds
      // stale: the work now differs from the file.
      {"a save into no folder", loaded + Save("none/s.118"),
       Join({select, "levels.118 *", "s.118: the folder does not exist", kSelectKeys})},
      {"names in other scripts", Load("уровни.118"),
       Join({"level select", "уровни.118", kEdited, kSelectKeys})},
      {"a TLD file", LoadTld("关卡.TLD"), Join({"level select", "关卡.TLD", kSelectKeys})},
      // Latin-1 bytes: shown escaped, as every name with bytes that are no
      // UTF-8 or with control characters.
      {"a name that is no UTF-8", Load("\xE9t\xE9.118"),
       Join({"level select", "\\xe9t\\xe9.118", kEdited, kSelectKeys})},
  };
  // The expected text is expanded too, because one message contains the full path of the scratch
  // folder.
  for (const StatusCase& c : cases) EXPECT_EQ(r.StatusAfter(c.steps), r.Expand(c.status)) << c.name;
}

TEST(StatusText, ANarrowLineGivesUpKeysThenNameThenNoticeButNeverTheMark) {
  // In order: the values, the file name, the changed mark, the notice and the key hints. The
  // values get a line of their own; the other four share the file line.
  const StatusSections s = {"seg 3/15 len 42.5 \u2220 30\u00B0", "a-long-level-name.118", " *",
                            "x.118: cannot write", "a; bb; ccc"};
  // The ellipsis counts as one character here, though it takes three bytes in UTF-8.
  const std::string e = "\u2026";
  const std::string name = "a-long-level-name.118 * | ";
  // The full line is 21 + 2 for name and mark, 3 + 19 for the notice and 3 + 10 for the keys, 58
  // in all. At 57 the last hint goes, and at 46 no hint fits, not even the ellipsis. At 40 the
  // name loses its middle. At 30 it is down to 11 characters and the notice is cut as well. At 16
  // the notice is gone, and at 8 the name shrinks further to keep the mark.
  const struct {
    double width;
    std::string file_line;
  } cases[] = {
      {58, name + "x.118: cannot write | a; bb; ccc"},
      {57, name + "x.118: cannot write | a; bb; " + e},
      {54, name + "x.118: cannot write | a; " + e},
      {50, name + "x.118: cannot write | " + e},
      {46, name + "x.118: cannot write"},
      {40, "a-long-" + e + "name.118 * | x.118: cannot write"},
      {30, "a-lon" + e + "e.118 * | x.118: cannot" + e},
      {16, "a-lon" + e + "e.118 *"},
      {8, "a-" + e + "118 *"},
      {0, e},
  };
  for (const auto& c : cases) {
    const StatusLines lines = FitStatusLines(s, c.width, CharacterCount);
    EXPECT_EQ(lines.file, c.file_line) << c.width;
    // A width of 0 still gives the ellipsis, one character wide, hence the floor of 1.
    EXPECT_LE(CharacterCount(lines.file), std::max(c.width, 1.0)) << c.width;
  }
  // The values keep their line whole until they alone are too wide.
  EXPECT_EQ(FitStatusLines(s, 23, CharacterCount).values, s.values);
  // The values take 23 characters. At 20 the first 19 stay and the ellipsis takes the last place.
  EXPECT_EQ(FitStatusLines(s, 20, CharacterCount).values, "seg 3/15 len 42.5 \u2220" + e);
}

// The lines a dump gives: fitted to the width the line is made for, with
// the segment's values whole in the longest of them.
TEST(StatusText, TheDumpGivesTheFittedLines) {
  StatusReplay r;
  // With ".118" the name has 204 characters, far more than the line can hold.
  const std::string name(200, 'n');
  const std::vector<std::uint8_t> rom = MakeRomBytes();
  {
    std::FILE* f = std::fopen((r.dir() / (name + ".118")).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(rom.data(), 1, rom.size(), f);
    std::fclose(f);
  }
  // This test reads "status_lines" and not "status", so it writes and parses a dump of its own
  // instead of calling StatusAfter.
  const std::filesystem::path dump = r.dir() / "lines.json";
  // (the clock moves past the notice saying what the ROM is)
  const std::string steps = Load(name + ".118") + "clock 6000\n" + Open(5) + "command EditLevel\n" +
                            kSpace + "dump state " + Q(dump) + "\n";
  const ReplayOutcome out = RunReplayText(r.Expand(steps), nullptr);
  ASSERT_EQ(out.exit_code, kReplayOk) << out.error;
  const auto bytes = ReadAll(dump);
  const auto lines = nlohmann::json::parse(std::string(bytes.begin(), bytes.end()))["status_lines"];
  ASSERT_EQ(lines.size(), 2u);
  // The values come first and the file line second. The values take 75 characters here, so they
  // fit without a cut.
  const std::string values = lines[0], file = lines[1];
  EXPECT_EQ(values, "seg 2/15 len 31.5753 \u2220 -100.954\u00B0, " + kLevel6Parameters);
  // The name's middle goes; its end and the mark stay.
  EXPECT_EQ(file, std::string(38, 'n') + "\u2026" + std::string(35, 'n') + ".118 *");
  EXPECT_LE(CharacterCount(values), kStatusLineChars);
}

}  // namespace
}  // namespace wellory
