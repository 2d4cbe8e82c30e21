// Whole-editor runs from replay scripts on the headless platform.
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "core/menu_model.h"
#include "platform/headless/replay.h"
#include "support/rom_fixture.h"
#include "support/script_words.h"
#include "support/test_editor.h"
#include "support/tool_runner.h"

namespace wellory {
namespace {

using nlohmann::json;
using testing::Cell;
using testing::FixtureShapeOf;
using testing::MakeFixtureImage;
using testing::MakeRomBytes;
using testing::MakeTldBytes;
using testing::Q;
using testing::ReadAll;
using testing::ScratchDir;

// One editor on a headless platform with its own scratch directory and log. The platform is
// declared before the editor, which is built on it, so it is also destroyed after it. Repeated
// calls to Run go on with the same editor and add to the same log.
struct Replay {
  ScratchDir dir;
  HeadlessPlatform platform;
  Editor editor{platform};
  std::vector<std::string> log;
  std::string rom;  // a ROM file made by code

  // The ROM is written anew for each Replay, so a test can name or save files in its directory
  // without touching another's.
  Replay() { rom = dir.Write("levels.118", MakeRomBytes()).string(); }

  ReplayOutcome Run(const std::string& text) {
    ReplayScript script;
    std::string error;
    // The whole script is parsed before any of it runs, so a bad line anywhere leaves the editor
    // and the disk untouched.
    if (!ReadReplayScript(text, script, error)) return {kReplayBadScript, error};
    return RunReplay(script, platform, editor,
                     [this](const std::string& line) { log.push_back(line); });
  }
  json State(const std::string& name) {
    const auto bytes = ReadAll(dir.path() / name);
    // Parsing throws on a missing or broken dump, so tests assert the exit code first. Looking up
    // a key in a const json requires that the key exists.
    return json::parse(std::string(bytes.begin(), bytes.end()));
  }
  // The path is quoted so that it stays a single word in the script even if it contains spaces.
  std::string P(const std::string& name) const { return Q(dir.path() / name); }
  // Loads the ROM and lets go of the mouse latch with a button-up.
  std::string LoadScript() const {
    // The answer has to come before the command, because the dialog takes its answer from the
    // script lines already read when it opens.
    return "answer open " + Q(rom) + "\ncommand LoadRom\nmouse lup 0 0\nframe\n";
  }
};

TEST(Replay, StartsAsTheEditorStarts) {
  Replay r;
  const ReplayOutcome out = r.Run("dump state " + r.P("s.json"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  const json s = r.State("s.json");
  EXPECT_EQ(s["mode"], "Attract");
  EXPECT_EQ(s["current_level"], -69);
  EXPECT_EQ(s["angle_step"], 15.0);
  EXPECT_EQ(s["window_scale"], 1.0);
  EXPECT_EQ(s["client_width"], 520);
  EXPECT_EQ(s["client_height"], 650);
  EXPECT_EQ(s["title"], "Wellory");
  EXPECT_EQ(s["attract_phase"], "BoxPhase");
  EXPECT_EQ(s["segment_length"], 16.0);
  EXPECT_EQ(s["swap_mark"], -1);
  EXPECT_EQ(s["show_claw"], true);
  const json& m = s["menus"]["main"];
  // Menu items are looked up by command number. Before a file is loaded, loading is possible while
  // commands that need a level are grayed.
  EXPECT_EQ(m["40001"]["enabled"], true);
  EXPECT_EQ(m["40003"]["enabled"], false);
  EXPECT_EQ(m["40032"]["enabled"], false);
  EXPECT_EQ(m["40022"]["checked"], true);
  EXPECT_EQ(m["40029"]["checked"], true);
  EXPECT_EQ(m["40020"]["text"], "&Edit Level");
  // Items in nested submenus keep their own state; their entries are grayed.
  EXPECT_EQ(m["40043"]["enabled"], true);
  EXPECT_EQ(m["40028"]["enabled"], false);
  EXPECT_EQ(s["menus"]["popup"]["40050"]["enabled"], false);
  EXPECT_EQ(s["menus"]["popup"]["40028"]["text"], "Ce&ntre");
  EXPECT_TRUE(r.log.empty());
}

TEST(Replay, ScreenSetsTheStartScale) {
  Replay r;
  ASSERT_EQ(r.Run("screen 800 600\ndump state " + r.P("s.json")).exit_code, 0);
  const json s = r.State("s.json");
  // A height of 600 cannot hold the full 650, so the window starts smaller: 0.8 * 520 = 416 and
  // 0.8 * 650 = 520.
  EXPECT_EQ(s["window_scale"], 0.8);
  EXPECT_EQ(s["client_width"], 416);
  EXPECT_EQ(s["client_height"], 520);
}

TEST(Replay, LoadHoverAndClickOpenALevel) {
  Replay r;
  const ReplayOutcome out =
      r.Run("answer open " + Q(r.rom) + "\n" + "command LoadRom\n" +
            // Latched: a click before the first button-up is not seen.
            "mouse ldown " + Cell(3) + "\nframe\ndump state " + r.P("latched.json") + "\n" +
            "mouse lup " + Cell(3) + "\nmouse move " + Cell(6) + "\nframe\n" + "mouse ldown " +
            Cell(3) + "\nframe\ndump state " + r.P("open.json") + "\nframe\n");
  ASSERT_EQ(out.exit_code, 0) << out.error;
  const json latched = r.State("latched.json");
  EXPECT_EQ(latched["mode"], "LevelSelect");
  // The press was dropped, not stored: no button flag is left that could open the level once the
  // latch is released. Hovering still worked, since the current level is 3.
  EXPECT_EQ(latched["mouse_buttons"], 0);
  EXPECT_EQ(latched["mouse_latch"], true);
  EXPECT_EQ(latched["current_level"], 3);
  EXPECT_EQ(latched["menus"]["main"]["40003"]["enabled"], true);
  EXPECT_EQ(latched["menus"]["main"]["40032"]["enabled"], true);
  const json open = r.State("open.json");
  EXPECT_EQ(open["mode"], "ShapeView");
  EXPECT_EQ(open["current_level"], 3);
  EXPECT_EQ(open["title"], "Wellory : Level 4");
  EXPECT_EQ(open["menus"]["main"]["40039"]["checked"], true);  // level 4's shape is open
  EXPECT_EQ(open["menus"]["main"]["40040"]["checked"], false);
  EXPECT_EQ(open["menus"]["main"]["40050"]["enabled"], false);
  EXPECT_EQ(open["menus"]["main"]["40028"]["enabled"], true);
  // Titles count levels from 1, so cell 3 is Level 4. The pointer goes from cell 3 to 6 and back,
  // giving three titles; opening the level under the pointer adds no fourth line.
  const std::vector<std::string> expected = {
      "open \"Load ROM 118 File\" -> " + r.rom, "title \"Wellory : Level 4\"",
      "title \"Wellory : Level 7\"", "title \"Wellory : Level 4\""};
  EXPECT_EQ(r.log, expected);
}

TEST(Replay, TwoRightClicksExchangeLevelsAndTheSaveKeepsIt) {
  Replay r;
  const ReplayOutcome out =
      r.Run(r.LoadScript() + "mouse rdown " + Cell(1) + "\nframe\nmouse rup " + Cell(1) +
            "\ndump state " + r.P("marked.json") + "\nmouse rdown " + Cell(14) +
            "\nframe\nmouse rup " + Cell(14) + "\nanswer save " + r.P("out.118") +
            "\ncommand SaveRom\ndump state " + r.P("after.json"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  EXPECT_EQ(r.State("marked.json")["swap_mark"], 1);
  // A mark of -1 means that no level is marked; the exchange has used it up.
  EXPECT_EQ(r.State("after.json")["swap_mark"], -1);
  const auto saved = ReadAll(r.dir.path() / "out.118");
  ASSERT_EQ(saved.size(), kImageSize);
  // The saved image holds the tables in the memory layout of ShapeTables, so a field's place in
  // the file is the tables' offset plus its offsetof.
  const std::size_t level_shape = kTablesOffset + offsetof(ShapeTables, level_shape);
  EXPECT_EQ(saved[level_shape + 1], FixtureShapeOf(14));
  EXPECT_EQ(saved[level_shape + 14], FixtureShapeOf(1));
  // Level 2 stands for the levels that took no part and must keep their shape.
  EXPECT_EQ(saved[level_shape + 2], FixtureShapeOf(2));
  // Outside the tables the file is the ROM that was loaded.
  const auto rom = MakeRomBytes();
  EXPECT_EQ(std::memcmp(saved.data(), rom.data(), kTablesOffset), 0);
}

TEST(Replay, DisplayChoicesChangeStateMarksAndPicture) {
  Replay r;
  const std::string open = r.LoadScript() + "mouse ldown " + Cell(5) + "\nframe\nframe\n";
  const ReplayOutcome out = r.Run(
      open + "dump frame " + r.P("3d.pgm") + "\ncommand View2d\ncommand Claw\ncommand Claw\n" +
      "command Claw\ncommand Bend\ncommand AccurateValues\nframe\nframe\ndump frame " +
      r.P("2d.pgm") + "\ndump state " + r.P("s.json") +
      "\ncommand View3d\ncommand Claw\ncommand Bend\n" +
      "command RomValues\nframe\nframe\ndump frame " + r.P("3d-again.pgm"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  const json s = r.State("s.json");
  EXPECT_EQ(s["flat_view"], true);
  EXPECT_EQ(s["show_claw"], false);
  EXPECT_EQ(s["bend_enabled"], false);
  EXPECT_EQ(s["use_rom_values"], false);
  const json& m = s["menus"]["main"];
  EXPECT_EQ(m["40023"]["checked"], true);
  EXPECT_EQ(m["40022"]["checked"], false);
  EXPECT_EQ(m["40041"]["checked"], false);
  EXPECT_EQ(m["40054"]["checked"], false);
  EXPECT_EQ(s["menus"]["popup"]["40054"]["checked"], false);
  // AccurateValues and RomValues act as a pair: the start state has 40029 checked, and here the
  // mark has moved to 40030.
  EXPECT_EQ(m["40030"]["checked"], true);
  const auto a = ReadAll(r.dir.path() / "3d.pgm");
  const auto b = ReadAll(r.dir.path() / "2d.pgm");
  ASSERT_FALSE(a.empty());
  // The two pictures must differ, otherwise the equality below would also hold for an editor that
  // ignored the choices.
  EXPECT_NE(a, b);
  EXPECT_EQ(a, ReadAll(r.dir.path() / "3d-again.pgm"));
}

TEST(Replay, SaveAndLoadTldGiveTheSameEditorAndPicture) {
  Replay r;
  const std::string tld = r.P("work.tld");
  const ReplayOutcome out =
      r.Run(r.LoadScript() + "mouse ldown " + Cell(2) +
            "\nframe\ncommand Rotate22\ncommand AccurateValues\n" + "frame\nframe\ndump frame " +
            r.P("before.pgm") + "\nanswer save " + tld + "\ncommand SaveTld\nanswer open " + tld +
            "\ncommand LoadTld\nmouse lup 0 0\n" + "mouse ldown " + Cell(2) +
            "\nframe\nframe\ndump frame " + r.P("after.pgm"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  EXPECT_EQ(ReadAll(r.dir.path() / "before.pgm"), ReadAll(r.dir.path() / "after.pgm"));
  const auto saved = ReadAll(r.dir.path() / "work.tld");
  // The file was written before the load, while the editor now holds what the load read from it.
  // Equal bytes therefore check writing and reading together.
  EXPECT_EQ(saved, MakeTldBytes(r.editor.data.coords, r.editor.tables()));
  ASSERT_EQ(saved.size(), 4995u);
}

TEST(Replay, RefusedAndMissingFilesAreReported) {
  Replay r;
  // The message is about the first four bytes, so this file is refused for how it starts. The
  // lower-case tag below shows that the TLD check tells 74 6C 64 from 54 4C 44.
  const auto bad = r.dir.Write("bad.118", {1, 2, 3, 4, 5});
  const auto lower = r.dir.Write("lower.tld", {'t', 'l', 'd', 0});
  const std::string missing = (r.dir.path() / "missing.118").string();
  const ReplayOutcome out =
      r.Run("answer open " + Q(bad) + "\ncommand LoadRom\nanswer open " + Q(lower) +
            "\ncommand LoadTld\nanswer open " + Q(missing) + "\ncommand LoadRom\n" +
            "answer open cancel\ncommand LoadTld\ndump state " + r.P("s.json"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  // A warning box needs no answer from the script, so the run goes on and ends with 0. Line breaks
  // and quotes inside a message are logged as escapes, which keeps each event on one log line.
  // Cancelling the dialog brings up no box at all.
  const std::vector<std::string> expected = {
      "open \"Load ROM 118 File\" -> " + bad.string(),
      "box warning \"Not a valid Tempest ROM 118 file\\nbad.118: not a ROM 118 image: starts with "
      "01 02 03 04, not 3B 01 CE 3C\"",
      "open \"Load TLD File\" -> " + lower.string(),
      "box warning \"Not a valid TLD file\\nlower.tld: not a TLD file: starts with 74 6C 64, not "
      "\\\"TLD\\\" (54 4C 44)\"",
      "open \"Load ROM 118 File\" -> " + missing,
      "box warning \"Could not open \\\"" + missing + "\\\"\\nmissing.118: cannot open " + missing +
          ": No such file or directory\"",
      "open \"Load TLD File\" -> cancel"};
  EXPECT_EQ(r.log, expected);
  EXPECT_EQ(r.State("s.json")["mode"], "Attract");
}

TEST(Replay, CloseAsksAndOnlyOkEndsTheRun) {
  Replay r;
  // The close request and the Exit command ask the same question. The first answer keeps the
  // editor running; the second ends the run with success at once, so the dump after it must never
  // be written.
  const ReplayOutcome out = r.Run("answer box cancel\nclose\nframe\nanswer box ok\ncommand Exit\n" +
                                  std::string("dump state ") + r.P("never.json"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  const std::vector<std::string> expected = {"box question \"Exit Wellory?\" -> cancel",
                                             "box question \"Exit Wellory?\" -> ok",
                                             "main window destroyed"};
  EXPECT_EQ(r.log, expected);
  EXPECT_FALSE(std::filesystem::exists(r.dir.path() / "never.json"));
}

TEST(Replay, UnansweredThingsEndTheRunNamingTheLine) {
  {
    Replay r;
    const ReplayOutcome out = r.Run("frame\n\nclose\nframe");
    EXPECT_EQ(out.exit_code, kReplayFailed);
    EXPECT_EQ(out.error, "line 3: no answer for the message box \"Exit Wellory?\"");
  }
  {
    Replay r;
    const ReplayOutcome out = r.Run("command LoadRom");
    EXPECT_EQ(out.exit_code, kReplayFailed);
    EXPECT_EQ(out.error, "line 1: no answer for the open dialog \"Load ROM 118 File\"");
  }
  {
    Replay r;  // the About box needs an action to close
    const ReplayOutcome out = r.Run("# about\nanswer dialog\ncommand About");
    EXPECT_EQ(out.exit_code, kReplayFailed);
    EXPECT_NE(out.error.find("line 3: the dialog"), std::string::npos) << out.error;
    EXPECT_NE(out.error.find("opened at line 2"), std::string::npos) << out.error;
  }
  {
    Replay r;  // a bad line stops the script before anything runs
    const ReplayOutcome out = r.Run("dump state " + r.P("s.json") + "\nfrob");
    EXPECT_EQ(out.exit_code, kReplayBadScript);
    EXPECT_EQ(out.error, "line 2: unknown line 'frob'");
    EXPECT_FALSE(std::filesystem::exists(r.dir.path() / "s.json"));
  }
  {
    Replay r;
    // The file type is checked when the dump runs, not when the script is read, so this counts as
    // a failed run and not as a bad script.
    const ReplayOutcome out = r.Run("dump frame " + r.P("x.bmp"));
    EXPECT_EQ(out.exit_code, kReplayFailed);
    EXPECT_EQ(out.error.rfind("line 1: cannot dump the frame", 0), 0u) << out.error;
  }
}

TEST(Replay, PostedCommandsDoOnlyWhatTheMenusAllow) {
  Replay r;
  const ReplayOutcome out = r.Run(
      "command Rotate90\ncommand Open\ncommand SafeFrame\ncommand SelectLevel\ncommand 65536\n" +
      std::string("dump state ") + r.P("s.json"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  const json s = r.State("s.json");
  EXPECT_EQ(s["mode"], "Attract");
  EXPECT_EQ(s["show_safe_frame"], true);
  EXPECT_EQ(s["menus"]["main"]["40039"]["checked"], false);
}

// A command's name and its number are the same command: the same steps
// either way leave the same state, and the state names each menu item.
TEST(Replay, CommandNamesAndNumbersAreTheSame) {
  // Every name must be known to CommandByName, whose result is dereferenced below without a check.
  const std::vector<std::string> steps = {"Rotate90",  "FlipVertically", "View2d",
                                          "SafeFrame", "Claw",           "Reverse",
                                          "Open",      "TwoAxisMirror",  "BoundingBox"};
  std::string by_name;
  std::string by_number;
  for (const std::string& step : steps) {
    by_name += "command " + step + "\nframe\n";
    by_number += "command " + std::to_string(*CommandByName(step)) + "\nframe\n";
  }
  std::string states[2];
  for (int i = 0; i < 2; ++i) {
    Replay r;
    const ReplayOutcome out = r.Run(r.LoadScript() + "mouse ldown " + Cell(5) + "\nframe\n" +
                                    (i == 0 ? by_name : by_number) + "dump state " + r.P("s.json"));
    ASSERT_EQ(out.exit_code, 0) << out.error;
    json s = r.State("s.json");
    EXPECT_EQ(s["mode"], "ShapeView");
    EXPECT_EQ(s["menus"]["main"]["40034"]["name"], "Rotate90");
    EXPECT_EQ(s["menus"]["popup"]["40050"]["name"], "Paste");
    s.erase("title");  // names the scratch file
    // The json library keeps object keys sorted, so equal states give equal text and the strings
    // can be compared directly.
    states[i] = s.dump();
  }
  EXPECT_EQ(states[0], states[1]);
}

TEST(Replay, ContextMenuChoiceRunsAfterTheFrame) {
  Replay r;
  const ReplayOutcome out = r.Run(
      r.LoadScript() + "mouse ldown " + Cell(0) + "\nframe\n" +
      "mouse rdown 100 200\nframe\nanswer menu Copy\nmouse rdown 110 210\nframe\n" + "dump state " +
      r.P("copied.json") +
      "\nanswer menu EditLevel\nkey down APPS\nframe\nkey up APPS\ndump state " + r.P("edit.json") +
      "\nanswer menu EditLevel\nmouse rdown 1 2\nframe\ndump state " + r.P("back.json"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  // Only the last four events matter here; the earlier ones come from loading and hovering.
  const std::vector<std::string> tail(r.log.end() - 4, r.log.end());
  const std::vector<std::string> expected = {
      "menu popup 100 200 -> none", "menu popup 110 210 -> 40049", "menu popup 110 210 -> 40020",
      "menu popup 1 2 -> 40020"};
  EXPECT_EQ(tail, expected);
  const json copied = r.State("copied.json");
  EXPECT_EQ(copied["clipboard_full"], true);
  EXPECT_EQ(copied["menus"]["main"]["40050"]["enabled"], true);
  EXPECT_EQ(copied["menus"]["popup"]["40050"]["enabled"], true);
  // The right press was used up by the menu, so the next frame does not open it again.
  EXPECT_EQ(copied["mouse_buttons"], 0);
  const json edit = r.State("edit.json");
  EXPECT_EQ(edit["mode"], "SegmentEdit");
  EXPECT_EQ(edit["visible_segments"], 15);
  EXPECT_EQ(edit["menus"]["popup"]["40020"]["text"], "&End Edit");
  EXPECT_EQ(edit["menus"]["main"]["40020"]["text"], "&End Edit");
  const json back = r.State("back.json");
  EXPECT_EQ(back["mode"], "ShapeView");
  EXPECT_EQ(back["menus"]["main"]["40020"]["text"], "&Edit Level");
}

TEST(Replay, PasteStaysEnabledAfterLaterLoads) {
  Replay r;
  // Copy fills the clipboard in the first level, and the ROM is then loaded a second time from
  // level select. Paste must be enabled again as soon as another level is opened.
  const ReplayOutcome out = r.Run(r.LoadScript() + "mouse ldown " + Cell(0) +
                                  "\nframe\ncommand Copy\ncommand SelectLevel\n" + "dump state " +
                                  r.P("select.json") + "\n" + r.LoadScript() + "mouse ldown " +
                                  Cell(1) + "\nframe\ndump state " + r.P("open.json"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  const json select = r.State("select.json");
  EXPECT_EQ(select["menus"]["main"]["40050"]["enabled"], false);  // grayed with the Edit menu
  EXPECT_EQ(select["menus"]["popup"]["40050"]["enabled"], true);
  EXPECT_EQ(r.State("open.json")["menus"]["main"]["40050"]["enabled"], true);
}

TEST(Replay, BackgroundWindowIgnoresPointerAndClicks) {
  Replay r;
  const ReplayOutcome out =
      r.Run(r.LoadScript() + "foreground off\nmouse move " + Cell(9) + "\nframe\nmouse ldown " +
            Cell(9) + "\nframe\ndump state " + r.P("s.json"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  const json s = r.State("s.json");
  EXPECT_EQ(s["mode"], "LevelSelect");
  // The pointer moved over cell 9 but the hover did not follow it, so the move was ignored as well
  // as the click.
  EXPECT_NE(s["current_level"], 9);
}

TEST(Replay, OpenForAClosedShapeInFullSegmentEditReturnsToShapeView) {
  Replay r;
  // Edit Level shows 15 segments; the cursor walks to the last and Space shows the 16th.
  ASSERT_EQ(MakeFixtureImage().tables.open_flag[FixtureShapeOf(1)], 0);  // level 2's is closed
  std::string walk;
  // Segments 0 to 14 are visible, so 14 steps take the cursor from the first to the last. Each
  // press has its own frame and release so that it counts as one step.
  for (int i = 0; i < 14; ++i) walk += "key down RIGHT\nframe\nkey up RIGHT\n";
  const ReplayOutcome out =
      r.Run(r.LoadScript() + "mouse ldown " + Cell(1) + "\nframe\ncommand EditLevel\n" + walk +
            "key down SPACE\nframe\nkey up SPACE\ndump state " + r.P("edit.json") +
            "\ncommand Open\nframe\ndump state " + r.P("s.json"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  const json edit = r.State("edit.json");
  EXPECT_EQ(edit["mode"], "SegmentEdit");
  EXPECT_EQ(edit["visible_segments"], 16);
  const json s = r.State("s.json");
  // The shape is open now and has one segment fewer to edit, and the editor leaves SegmentEdit
  // while the visible count stays at 16.
  EXPECT_EQ(s["mode"], "ShapeView");
  EXPECT_EQ(s["visible_segments"], 16);
  EXPECT_EQ(s["menus"]["main"]["40039"]["checked"], true);
}

TEST(Replay, ClicksFollowTheLastMouseMessageBeforeTheFrame) {
  // One case is a list of mouse messages sent within a single frame, with the mode and mark
  // expected after that frame.
  struct Case {
    const char* name;
    std::string messages;
    const char* mode;
    int swap_mark;
  };
  const Case cases[] = {
      // A move while the button is still down keeps the click.
      {"down then move", "mouse ldown " + Cell(5) + "\nmouse move " + Cell(6) + "\n", "ShapeView",
       -1},
      // Released and moved before the frame: the move clears the flags.
      {"down, up, move",
       "mouse ldown " + Cell(5) + "\nmouse lup " + Cell(5) + "\nmouse move " + Cell(6) + "\n",
       "LevelSelect", -1},
      // Both buttons: the level opens and the right click is dropped.
      {"left and right", "mouse ldown " + Cell(5) + "\nmouse rdown " + Cell(5) + "\n", "ShapeView",
       -1},
      // An explicit WPARAM wins over the buttons held.
      {"explicit flags", "mouse move " + Cell(5) + " 2\n", "LevelSelect", 5},
  };
  for (const Case& c : cases) {
    // Each case gets a new editor, so a mark or an open level cannot carry over to the next one.
    Replay r;
    const ReplayOutcome out =
        r.Run(r.LoadScript() + c.messages + "frame\ndump state " + r.P("s.json"));
    ASSERT_EQ(out.exit_code, 0) << c.name << ": " << out.error;
    const json s = r.State("s.json");
    EXPECT_EQ(s["mode"], c.mode) << c.name;
    EXPECT_EQ(s["swap_mark"], c.swap_mark) << c.name;
    // The frame uses up the flags in every case, even where it drops the click, so the same click
    // cannot act twice.
    EXPECT_EQ(s["mouse_buttons"], 0) << c.name;
  }
}

TEST(Replay, KeysActOnlyWithTheWindowInTheForeground) {
  Replay r;
  const ReplayOutcome out =
      r.Run(r.LoadScript() + "mouse ldown " + Cell(0) + "\nframe\nforeground off\nkey down F1\n" +
            "frame\ndump state " + r.P("background.json") + "\nforeground on\nframe\n" +
            "dump state " + r.P("s.json") + "\nframe 3\n");
  ASSERT_EQ(out.exit_code, 0) << out.error;
  EXPECT_EQ(r.State("background.json")["mode"], "ShapeView");
  const json s = r.State("s.json");
  EXPECT_EQ(s["mode"], "LevelSelect");
  // With the level left, commands that need an open level are grayed again.
  EXPECT_EQ(s["menus"]["main"]["40028"]["enabled"], false);
  EXPECT_EQ(s["menus"]["main"]["40021"]["enabled"], false);
}

TEST(Replay, StartUpAnimationPacesItselfAndStopsBetweenFrames) {
  Replay r;
  const ReplayOutcome out = r.Run(
      "frame 5\ndump state " + r.P("a.json") + "\nanswer dialog enter\ncommand About\ndump state " +
      r.P("b.json") + "\nframe\ndump state " + r.P("c.json") + "\ndump frame " + r.P("f.png"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  const json a = r.State("a.json");
  const json b = r.State("b.json");
  EXPECT_EQ(a["attract_frame_count"], b["attract_frame_count"]);
  EXPECT_EQ(a["attract_scale"], b["attract_scale"]);
  EXPECT_NE(r.State("c.json")["attract_scale"], a["attract_scale"]);
  EXPECT_GT(r.platform.TimeMs(), 0u);  // the animation's waits moved the clock
  const std::vector<std::string> expected = {"dialog open \"About Wellory\"",
                                             "dialog close \"About Wellory\""};
  EXPECT_EQ(r.log, expected);
  // The extension picks the image format. A PNG file starts with an 8-byte signature whose bytes 1
  // to 3 are the letters PNG.
  const auto png = ReadAll(r.dir.path() / "f.png");
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  EXPECT_EQ(png[2], 'N');
  EXPECT_EQ(png[3], 'G');
}

TEST(Replay, LevelSelectFrameShowsHoverMarkAndGrid) {
  Replay r;
  // Cell 9 is marked with a right click and the pointer is then moved to cell 6, so that mark and
  // hover are on different levels.
  const ReplayOutcome out = r.Run(r.LoadScript() + "mouse move " + Cell(6) + "\nmouse rdown " +
                                  Cell(9) + "\nframe\nmouse rup " + Cell(9) + "\nmouse move " +
                                  Cell(6) + "\nframe\nframe\ndump frame " + r.P("f.pgm"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  const auto pgm = ReadAll(r.dir.path() / "f.pgm");
  const std::string header = "P5 520 650 255\n";
  ASSERT_EQ(pgm.size(), header.size() + 520u * 650u);
  // The pixels follow the header row by row, one byte each, and hold the frame's colour numbers:
  // pixel (x, y) is at 520 * y + x after the header.
  const auto at = [&](int x, int y) { return pgm[header.size() + 520u * y + x]; };
  // Level 9's outline in red (marked), level 6's in yellow (hovered), grid grey.
  int red = 0, yellow = 0, blue = 0;
  for (int y = 64; y < 192 + 128 * 3; ++y)
    for (int x = 4; x < 516; ++x) {
      const int c = at(x, y);
      // Cells are 128 pixels wide and high, four to a row, starting at (4, 64). Pixel (140, 330)
      // is in column 1 and row 2, which makes level 1 + 4 * 2 = 9.
      const int level = (x - 4) / 128 + 4 * ((y - 64) / 128);
      // A pixel of this colour in a wrong cell costs 1000, so one stray outweighs hundreds of
      // right ones and pulls the total below zero.
      if (c == 31) red += level == 9 ? 1 : -1000;
      if (c == 111) yellow += level == 6 ? 1 : -1000;
      if (c == 63) ++blue;
    }
  EXPECT_GT(red, 0);
  EXPECT_GT(yellow, 0);
  EXPECT_GT(blue, 0);
  EXPECT_EQ(at(4, 300), 116);  // a grid line away from the hovered cell
}

TEST(Replay, DialogsAndQuestionsAreAnsweredFromTheScript) {
  Replay r;
  const ReplayOutcome out = r.Run(
      r.LoadScript() + "mouse ldown " + Cell(0) + "\nframe\n" +
      "answer dialog set 1000 \"abc\" enter set 1000 \"30\" click 1001\ncommand AngleStep\n" +
      "dump state " + r.P("step.json") + "\ncommand Rotate90\ncommand EditLevel\nanswer box no\n" +
      "command Undo\ndump state " + r.P("kept.json") + "\nanswer box yes\ncommand Undo\n" +
      "dump state " + r.P("undone.json"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  EXPECT_EQ(r.State("step.json")["angle_step"], 30.0);
  // Answering no leaves both the changes and SegmentEdit in place, which the second Undo then
  // needs in order to have something to take back.
  EXPECT_EQ(r.State("kept.json")["mode"], "SegmentEdit");
  EXPECT_EQ(r.State("undone.json")["mode"], "ShapeView");
  const std::vector<std::string> tail(r.log.end() - 5, r.log.end());
  const std::vector<std::string> expected = {
      "dialog open \"Angle Step\"", "box warning \"Please enter a number\"",
      "dialog close \"Angle Step\"", "box question \"Undo all changes?\" -> no",
      "box question \"Undo all changes?\" -> yes"};
  EXPECT_EQ(tail, expected);
  // Undo put back the shape as it was opened: the rotation is gone.
  const int shape = FixtureShapeOf(0);
  // The tables are compared with a newly made fixture, because the editor's own copy was changed
  // by the rotation.
  EXPECT_EQ(r.editor.tables().x_bytes[shape][0], MakeFixtureImage().tables.x_bytes[shape][0]);
}

TEST(Replay, ContextMenuUndoRunsAfterTheSegmentControlsHaveFinished) {
  Replay r;
  // Lengthen segment 0 for a few frames, then choose Undo from the context
  // menu: the frame's remaining segment steps run first, then Undo puts the
  // shape back whole and leaves SegmentEdit.
  std::string stretch;
  for (int i = 0; i < 3; ++i) stretch += "key down PRIOR\nframe\nkey up PRIOR\n";
  const ReplayOutcome out =
      r.Run(r.LoadScript() + "mouse ldown " + Cell(0) + "\nframe\ncommand EditLevel\n" + stretch +
            "answer box yes\nanswer menu Undo\n" +
            "key down PRIOR\nmouse rdown 50 60\nframe\nkey up PRIOR\ndump state " + r.P("s.json"));
  ASSERT_EQ(out.exit_code, 0) << out.error;
  EXPECT_EQ(r.State("s.json")["mode"], "ShapeView");
  const int shape = FixtureShapeOf(0);
  const ShapeTables loaded = MakeFixtureImage().tables;
  for (int p = 0; p < kPointCount; ++p) {
    EXPECT_EQ(r.editor.tables().x_bytes[shape][p], loaded.x_bytes[shape][p]) << p;
    EXPECT_EQ(r.editor.tables().y_bytes[shape][p], loaded.y_bytes[shape][p]) << p;
    // The doubles must be back as well as the bytes: stretching changes the exact coordinates, and
    // leftovers would show in the accurate view and in later edits.
    EXPECT_EQ(r.editor.data.coords.shape_x[shape][p], loaded.x_bytes[shape][p]) << p;
  }
}

TEST(Replay, ModeCommandsLeaveNoClickPending) {
  // A command given by number and the mode it must lead to.
  struct Case {
    const char* command;
    const char* mode;
  };
  for (const Case& c :
       {Case{"40020", "SegmentEdit"}, Case{"40038", "SegmentEdit"}, Case{"40021", "LevelSelect"}}) {
    const std::string command = c.command;
    Replay r;
    const ReplayOutcome out =
        r.Run(r.LoadScript() + "mouse ldown " + Cell(2) + "\nframe\nmouse ldown " + Cell(7) +
              "\nmouse rdown " + Cell(7) + "\ncommand " + command + "\nframe\nframe\n" +
              "dump state " + r.P("s.json"));
    ASSERT_EQ(out.exit_code, 0) << command << ": " << out.error;
    for (const std::string& line : r.log)
      EXPECT_EQ(line.rfind("menu popup", 0), std::string::npos) << command;
    const json s = r.State("s.json");
    EXPECT_EQ(s["mouse_buttons"], 0) << command;
    EXPECT_EQ(s["mode"], c.mode) << command;  // the pending click opened nothing
    EXPECT_EQ(s["swap_mark"], -1) << command;
  }
}

TEST(Replay, SizeFollowsTheWidth) {
  Replay r;
  // A frame is run at width 0 to show that drawing copes with a scale of zero, and that the window
  // can grow again afterwards. A width of 2000 is limited to the full 520.
  ASSERT_EQ(r.Run("size 268\ndump state " + r.P("a.json") + "\nsize 0\ndump state " +
                  r.P("b.json") + "\nframe\nsize 2000\ndump state " + r.P("c.json"))
                .exit_code,
            0);
  EXPECT_EQ(r.State("a.json")["client_height"], 334);
  EXPECT_EQ(r.State("b.json")["window_scale"], 0.0);
  EXPECT_EQ(r.State("c.json")["client_width"], 520);
}

#ifdef WELLORY_TOOL_PATH
// The verb itself: log to a file, exit codes, the error on stderr.
TEST(ReplayTool, LogsToAFileAndExitsByOutcome) {
  ScratchDir dir;
  const auto demo = dir.path() / "demo.118";
  // The tool makes its own ROM file first, so this test needs no sample file on disk.
  ASSERT_EQ(testing::RunTool(dir.path(), {"demo", demo.string()}).exit_code, 0);
  // Write takes bytes, so the lambda builds the script as text and converts it on the spot.
  const auto script = dir.Write("s.txt", [&] {
    const std::string t = "answer open " + Q(demo) + "\ncommand LoadRom\nmouse lup 0 0\n" +
                          "mouse move " + Cell(15) + "\nframe\nanswer box ok\nclose\n";
    return std::vector<std::uint8_t>(t.begin(), t.end());
  }());
  const auto log = dir.path() / "log.txt";
  EXPECT_EQ(
      testing::RunTool(dir.path(), {"replay", script.string(), "--log", log.string()}).exit_code,
      0);
  const auto bytes = ReadAll(log);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text, "open \"Load ROM 118 File\" -> " + demo.string() +
                      "\ntitle \"Wellory : Level 16\"\nbox question \"Exit Wellory?\" -> ok\n"
                      "main window destroyed\n");
  // The script is refused while it is being read, which the tool reports as exit code 2; the run
  // above ended by an accepted close and gave 0.
  const auto bad = dir.Write("bad.txt", {'f', 'r', 'o', 'b', '\n'});
  EXPECT_EQ(testing::RunTool(dir.path(), {"replay", bad.string()}).exit_code, 2);
}
#endif

}  // namespace
}  // namespace wellory
