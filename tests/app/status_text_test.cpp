// The status line through whole-editor replays: each mode with its values,
// the hovered and marked levels, the changed mark and the file notices.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/status_text.h"
#include "data/level_files.h"
#include "platform/headless/replay.h"
#include "support/script_words.h"
#include "support/test_editor.h"

namespace wellory {
namespace {

using testing::Cell;
using testing::MakeRomBytes;
using testing::Q;
using testing::ReadAll;
using testing::ScratchDir;

const std::string kStartKeys = "File > Load ROM or Load TLD File to begin; hold Space to restart";
const std::string kSelectKeys = "click: open a level; right-click two levels: exchange them";
const std::string kViewKeys =
    "arrows move; Z/X turn; Insert/Delete scale; F2 new shape; F1 levels; right button: menu";
const std::string kSegmentKeys =
    "Space: next segment; Backspace: take back; Page Up/Down: length; Z/X: turn; right button: "
    "End Edit";

// Level 6 of the test ROM: shape 5, closed, level_scale 15, y_origin 205 and
// eye bytes FF 20.
const std::string kLevel6 = "level 6 shape 5, closed, level_scale 15, y_origin 205, eye -224";

// Script pieces; "@NAME" stands for the path of NAME in the scratch folder.
std::string Load(const std::string& name) {
  return "answer open @" + name + "\ncommand 40001\nmouse lup 0 0\n";
}
std::string LoadTld(const std::string& name) {
  return "answer open @" + name + "\ncommand 40031\nmouse lup 0 0\n";
}
std::string Hover(int level) {
  return "mouse move " + Cell(level) + "\nframe\n";
}
std::string Mark(int level) {
  return "mouse rdown " + Cell(level) + "\nframe\nmouse rup " + Cell(level) + "\n";
}
std::string Open(int level) {
  return Hover(level) + "mouse ldown " + Cell(level) + "\nframe\nmouse lup " + Cell(level) + "\n";
}
const std::string kTurn = "key down Z\nframe\nkey up Z\nframe\n";
const std::string kSpace = "key down SPACE\nframe\nkey up SPACE\nframe\n";
const std::string kUndo = "answer box yes\ncommand 40052\n";
std::string Save(const std::string& name) {
  return "answer save @" + name + "\ncommand 40003\n";
}

struct StatusCase {
  const char* name;
  std::string steps;
  std::string status;  // "@DIR" stands for the scratch folder
};

class StatusReplay {
 public:
  StatusReplay() {
    const std::vector<std::uint8_t> rom = MakeRomBytes();
    dir_.Write("levels.118", rom);
    dir_.Write("other.118", rom);
    dir_.Write("уровни.118", rom);
    LevelData data;
    FileKind kind = FileKind::Rom;
    EXPECT_TRUE(ParseLevelFile(rom, data, kind).ok());
    dir_.Write("关卡.TLD", SerializeTldFile(data.coords, data.image.tables));
    dir_.Write("\xE9t\xE9.118", rom);
    dir_.Write("short.118", std::vector<std::uint8_t>(rom.begin(), rom.begin() + 10));
    std::vector<std::uint8_t> bad_level = rom;
    bad_level[kTablesOffset + offsetof(ShapeTables, level_shape) + 2] = 16;
    dir_.Write("bad-level.118", bad_level);
  }

  // The status after the steps, as "dump state" writes it.
  std::string StatusAfter(const std::string& steps) {
    const std::filesystem::path dump = dir_.path() / "state.json";
    const ReplayOutcome out =
        RunReplayText(Expand(steps) + "dump state " + Q(dump) + "\n", nullptr);
    EXPECT_EQ(out.exit_code, kReplayOk) << out.error;
    const auto bytes = ReadAll(dump);
    return nlohmann::json::parse(std::string(bytes.begin(), bytes.end()))["status"];
  }

  std::string Expand(std::string text) const {
    for (std::size_t at = text.find("@DIR"); at != std::string::npos; at = text.find("@DIR"))
      text.replace(at, 4, dir_.path().string());
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
      const std::size_t end = text.find('\n', at);
      const std::string name = text.substr(at + 1, end - at - 1);
      const std::string path = Q(dir_.path() / name);
      text.replace(at, end - at, path);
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
  for (const std::string& s : sections) out += (out.empty() ? "" : " | ") + s;
  return out;
}

TEST(StatusText, EachModeShowsItsValuesAndKeys) {
  StatusReplay r;
  // Segment 0 of shape 5 runs from (173, 128) to (169, 145).
  const std::string measure = ", length 17.4642, angle -103.241";
  const std::vector<StatusCase> cases = {
      {"start-up", "", Join({"no file", "start-up", kStartKeys})},
      {"loaded, nothing hovered yet", Load("levels.118"),
       Join({"levels.118", "level select", kSelectKeys})},
      {"hovered", Load("levels.118") + Hover(5),
       Join({"levels.118", "level select, level 6 shape 5", kSelectKeys})},
      {"hovered and marked", Load("levels.118") + Hover(1) + Mark(1) + Hover(5),
       Join({"levels.118", "level select, level 6 shape 5, marked level 2", kSelectKeys})},
      {"the mark goes with the exchange", Load("levels.118") + Mark(1) + Hover(5) + Mark(5),
       Join({"levels.118 *", "level select, level 6 shape 1", kSelectKeys})},
      {"an open shape", Load("levels.118") + Open(3),
       Join({"levels.118", "level 4 shape 3, open, level_scale 13, y_origin 203, eye -224",
             kViewKeys})},
      {"shape view", Load("levels.118") + Open(5), Join({"levels.118", kLevel6, kViewKeys})},
      {"segment edit", Load("levels.118") + Open(5) + "command 40020\n",
       Join({"levels.118", kLevel6 + ", segment 1 of 15" + measure, kSegmentKeys})},
      // Space lays the next segment out from the length and angle: a change.
      {"the next segment", Load("levels.118") + Open(5) + "command 40020\n" + kSpace,
       Join({"levels.118 *", kLevel6 + ", segment 2 of 15" + measure, kSegmentKeys})},
      {"a new shape", Load("levels.118") + Open(5) + "command 40038\n",
       Join({"levels.118", kLevel6 + ", segment 1 of 1" + measure, kSegmentKeys})},
      {"back to level select", Load("levels.118") + Open(5) + "key down F1\nframe\nkey up F1\n",
       Join({"levels.118", "level select, level 6 shape 5", kSelectKeys})},
  };
  for (const StatusCase& c : cases) EXPECT_EQ(r.StatusAfter(c.steps), c.status) << c.name;
}

TEST(StatusText, TheMarkFollowsTheWorkAgainstTheLastLoadOrSave) {
  StatusReplay r;
  const std::string view = Load("levels.118") + Open(5);
  const std::vector<StatusCase> cases = {
      {"after a load", view, Join({"levels.118", kLevel6, kViewKeys})},
      {"display choices are no change", view + "command 40024\ncommand 40023\n",
       Join({"levels.118", kLevel6, kViewKeys})},
      {"after an edit", view + kTurn, Join({"levels.118 *", kLevel6, kViewKeys})},
      {"after a save", view + kTurn + Save("saved.118"),
       Join({"saved.118", kLevel6, kViewKeys, "saved saved.118"})},
      {"an edit after the save", view + kTurn + Save("saved.118") + kTurn,
       Join({"saved.118 *", kLevel6, kViewKeys, "saved saved.118"})},
      {"after Undo", view + kTurn + kTurn + kUndo, Join({"levels.118", kLevel6, kViewKeys})},
      {"Undo after a save differs from the save", view + kTurn + Save("saved.118") + kUndo,
       Join({"saved.118 *", kLevel6, kViewKeys, "saved saved.118"})},
      {"after a new load", view + kTurn + Load("other.118"),
       Join({"other.118", "level select, level 6 shape 5", kSelectKeys})},
  };
  for (const StatusCase& c : cases) EXPECT_EQ(r.StatusAfter(c.steps), c.status) << c.name;
}

TEST(StatusText, FileNoticesNameTheFileAndTheReason) {
  StatusReplay r;
  const std::string select = "level select, level 6 shape 5";
  const std::string loaded = Load("levels.118") + Hover(5);
  const std::vector<StatusCase> cases = {
      {"saved, for 3000 ms of the clock", "clock 1000\n" + loaded + Save("s.118") + "clock 3999\n",
       Join({"s.118", select, kSelectKeys, "saved s.118"})},
      {"and then no more", "clock 1000\n" + loaded + Save("s.118") + "clock 4000\n",
       Join({"s.118", select, kSelectKeys})},
      {"across the clock's wrap", "clock 4294967000\n" + loaded + Save("s.118") + "clock 2000\n",
       Join({"s.118", select, kSelectKeys, "saved s.118"})},
      {"a file too short", loaded + Load("short.118"),
       Join({"levels.118", select, kSelectKeys,
             "short.118: ROM 118 image too short: 10 bytes, needs 2048"})},
      {"a level naming no shape", loaded + Load("bad-level.118"),
       Join({"levels.118", select, kSelectKeys,
             "bad-level.118: level 3 names shape 16 (level_shape[2]); shapes are numbered 0..15"})},
      {"a ROM given as TLD", LoadTld("levels.118"),
       Join({"no file", "start-up", kStartKeys,
             "levels.118: not a TLD file: starts with 3B 01 CE, not \"TLD\" (54 4C 44)"})},
      {"a file that is not there", loaded + Load("missing.118"),
       Join({"levels.118", select, kSelectKeys,
             "missing.118: cannot open @DIR/missing.118: No such file or directory"})},
      {"a good load clears the notice", Load("short.118") + loaded,
       Join({"levels.118", select, kSelectKeys})},
      // The save recomputed the derived tables, which the test ROM holds
      // stale: the work now differs from the file.
      {"a save into no folder", loaded + Save("none/s.118"),
       Join({"levels.118 *", select, kSelectKeys, "s.118: the folder does not exist"})},
      {"names in other scripts", Load("уровни.118"),
       Join({"уровни.118", "level select", kSelectKeys})},
      {"a TLD file", LoadTld("关卡.TLD"), Join({"关卡.TLD", "level select", kSelectKeys})},
      // Latin-1 bytes: the dump stays JSON, with U+FFFD for what is no UTF-8.
      {"a name that is no UTF-8", Load("\xE9t\xE9.118"),
       Join({"\uFFFDt\uFFFD.118", "level select", kSelectKeys})},
  };
  for (const StatusCase& c : cases) EXPECT_EQ(r.StatusAfter(c.steps), r.Expand(c.status)) << c.name;
}

// Width in characters: every UTF-8 sequence counts one.
double Characters(const std::string& text) {
  double n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

TEST(StatusText, ANarrowLineGivesUpKeysBeforeValuesAndNotice) {
  const StatusSections s = {"关卡.TLD *", "level 6 shape 5", "a; bb; ccc", "saved 关卡.TLD"};
  const std::string full = "关卡.TLD * | level 6 shape 5 | a; bb; ccc | saved 关卡.TLD";
  const std::string e = "\u2026";
  const struct {
    double width;
    std::string shown;
  } cases[] = {
      {Characters(full), full},
      {Characters(full) - 1, "关卡.TLD * | level 6 shape 5 | a; bb; " + e + " | saved 关卡.TLD"},
      {51, "关卡.TLD * | level 6 shape 5 | a; " + e + " | saved 关卡.TLD"},
      {45, "关卡.TLD * | level 6 shape 5 | " + e + " | saved 关卡.TLD"},
      {40, "关卡.TLD * | level 6 shape 5 | " + e + " | saved " + e},
      {3, "关卡" + e},
      {0, e},
  };
  for (const auto& c : cases) EXPECT_EQ(FitStatusText(s, c.width, Characters), c.shown) << c.width;
}

}  // namespace
}  // namespace wellory
