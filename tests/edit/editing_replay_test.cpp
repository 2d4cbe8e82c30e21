// Editing sessions as replay scripts: the lines a recorded session holds,
// run on the headless platform, then the editor and the saved file checked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/level_files.h"
#include "platform/headless/replay.h"
#include "support/rom_fixture.h"
#include "support/script_words.h"
#include "support/test_editor.h"

namespace wellory::testing {
namespace {

// Replays scripted editing sessions on a fixture ROM and then compares the editor's state, the
// saved file or the log with what the script should have produced. Each test gets its own scratch
// directory, headless platform and editor from the fixture. OpenLevelScript supplies the opening
// lines, the test appends its own, and Run plays the joined text while collecting the log. Each
// test asserts kReplayOk first, because the later checks mean little if the script stopped early.
std::string Quote(const std::filesystem::path& path) {
  return QuoteForLog(path.string());
}

class EditingReplayTest : public ::testing::Test {
 protected:
  // Loads the ROM, lets go of the mouse latch and opens a level with a click.
  std::string OpenLevelScript(int level) const {
    const std::string cell = testing::Cell(level);
    // The file answer has to stand before the LoadRom command that asks for it. Move and button
    // press use the same cell text, so the click lands on the level just hovered.
    return "answer open " + Quote(rom) + "\ncommand LoadRom\nmouse lup 0 0\nmouse move " + cell +
           "\nframe\nmouse ldown " + cell + "\nframe\n";
  }

  ReplayOutcome Run(const std::string& text) {
    return RunReplayText(text, platform, editor,
                         [this](const std::string& line) { log.push_back(line); });
  }

  // Members are built in the order declared: rom writes its file into dir, and editor is
  // constructed on platform, so neither pair may be swapped.
  ScratchDir dir;
  std::filesystem::path rom = dir.Write("levels.118", MakeRomBytes());
  HeadlessPlatform platform;
  Editor editor{platform};
  std::vector<std::string> log;
};

TEST_F(EditingReplayTest, DrawANewShapeThenSaveTheTldFile) {
  const std::filesystem::path tld = dir.path() / "new.TLD";
  const ReplayOutcome out = Run(OpenLevelScript(10) +
                                "command NewLevel\n"
                                "frame\n"
                                "key down SPACE\nframe\nkey up SPACE\n"
                                "key down Z\nframe\nkey up Z\n"
                                "key down SPACE\nframe\nkey up SPACE\n"
                                "key down X\nframe\nkey up X\n"
                                "key down PRIOR\nframe\nkey up PRIOR\n"
                                "key down PRIOR\nframe\nkey up PRIOR\n"
                                "command EditLevel\n"
                                "answer save " +
                                Quote(tld) + "\ncommand SaveTld\n");
  ASSERT_EQ(out.exit_code, kReplayOk) << out.error;
  EXPECT_EQ(editor.mode, EditorMode::ShapeView);

  ShapeCoords saved{};
  ShapeTables tables{};
  ASSERT_TRUE(ParseTldFile(ReadAll(tld), saved, tables).ok());
  const int s = FixtureShapeOf(10);
  const double* x = saved.shape_x[s];
  const double* y = saved.shape_y[s];
  // Segment 0 as loaded; segment 1 its continuation turned by +15 degrees;
  // segment 2 turned back by 15 degrees and two units longer.
  const double length = std::hypot(x[1] - x[0], y[1] - y[0]);
  // Screen y grows downwards, so the y difference is taken reversed here and the sine is
  // subtracted from y below.
  const double angle = std::atan2(y[0] - y[1], x[1] - x[0]);
  const double t = 15.0 * 3.14159265359 / 180.0;
  EXPECT_NEAR(x[2], x[1] + std::cos(angle + t) * length, 1e-9);
  EXPECT_NEAR(y[2], y[1] - std::sin(angle + t) * length, 1e-9);
  // The turns of +15 and -15 degrees cancel, which leaves the plain angle; the two PRIOR presses
  // account for the + 2.
  EXPECT_NEAR(x[3], x[2] + std::cos(angle) * (length + 2), 1e-9);
  EXPECT_NEAR(y[3], y[2] - std::sin(angle) * (length + 2), 1e-9);
  // The file's bytes follow its doubles.
  for (int i = 0; i < kPointCount; ++i) {
    EXPECT_EQ(tables.x_bytes[s][i], CoordinateByte(x[i])) << i;
    EXPECT_EQ(tables.y_bytes[s][i], CoordinateByte(y[i])) << i;
  }
}

TEST_F(EditingReplayTest, AngleStepDialogRefusesAbcAndAccepts12abc) {
  const ReplayOutcome out =
      Run(OpenLevelScript(0) +
          "answer dialog set 1000 \"abc\" enter escape set 1000 \"12abc\" enter\n"
          "command AngleStep\n");
  ASSERT_EQ(out.exit_code, kReplayOk) << out.error;
  // A value of 12 shows that the Escape after the refused "abc" did not end the dialog, and that
  // letters after the digits are dropped.
  EXPECT_EQ(editor.angle_step, 12.0);
  // Stepping back three entries from the end is undefined on a shorter log, so the size is
  // asserted first.
  ASSERT_GE(log.size(), 3u);
  const std::vector<std::string> tail(log.end() - 3, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"dialog open \"Angle Step\"",
                                            "box warning \"Please enter a number\"",
                                            "dialog close \"Angle Step\""}));
}

TEST_F(EditingReplayTest, ScaleLevelTypedTooLargeIsStoredAs255) {
  const ReplayOutcome out =
      Run(OpenLevelScript(4) + "answer dialog set 1000 \"300\" enter\ncommand ScaleLevel\n");
  ASSERT_EQ(out.exit_code, kReplayOk) << out.error;
  // The value saturates; wrapping to a byte would have given 300 - 256 = 44. The scale is looked
  // up by the level's shape, not by the level.
  EXPECT_EQ(editor.tables().level_scale[FixtureShapeOf(4)], 255);
}

TEST_F(EditingReplayTest, UndoInSegmentEditAnsweredYes) {
  // Z is pressed before EditLevel and NEXT after it, so the undo must reach back across the mode
  // change to the shape as it was opened.
  const ReplayOutcome out = Run(OpenLevelScript(7) +
                                "key down Z\nframe\nkey up Z\n"
                                "command EditLevel\n"
                                "key down NEXT\nframe\nkey up NEXT\n"
                                "answer box yes\ncommand Undo\nframe\n");
  ASSERT_EQ(out.exit_code, kReplayOk) << out.error;
  EXPECT_EQ(editor.mode, EditorMode::ShapeView);
  const LevelImage image = MakeFixtureImage();
  const int s = FixtureShapeOf(7);
  for (int i = 0; i < kPointCount; ++i) {
    // Exact comparison of doubles works because the loaded coordinates are whole byte values.
    EXPECT_EQ(editor.data.coords.shape_x[s][i], image.tables.x_bytes[s][i]) << i;
    EXPECT_EQ(editor.data.coords.shape_y[s][i], image.tables.y_bytes[s][i]) << i;
  }
  EXPECT_EQ(log.back(), "box question \"Undo all changes?\" -> yes");
}

}  // namespace
}  // namespace wellory::testing
