// Whole editing sessions through the frame loop and the command table on the
// headless platform: load, open a level with a click, edit, save.
#include <gtest/gtest.h>

#include <cmath>

#include "app/commands.h"
#include "app/frame_loop.h"
#include "app/main_window.h"
#include "core/command_list.h"
#include "core/keys.h"
#include "data/level_files.h"
#include "edit/modes.h"
#include "support/rom_fixture.h"
#include "support/test_editor.h"

namespace wellory::testing {
namespace {

// Starts each test with a level file loaded through the same menu command a user would choose.
// Answers to file dialogs, boxes and menus are queued on the platform before the command or frame
// that asks for them.
class EditingFlowTest : public ::testing::Test {
 protected:
  EditingFlowTest() {
    StartEditor(editor);
    rom = dir.Write("levels.118", MakeRomBytes());
    // The flag tells the kinds of file dialog apart: false here for opening, true where a test
    // saves.
    platform.QueueFileAnswer(false, rom.string());
    RunCommandIfReachable(editor, cmd::kLoadRom);
  }

  // Hover on a level of the grid and click it (the window is at scale 1).
  void OpenLevel(int level) {
    // Levels lie four to a row in cells of 128 pixels. Level 6 is in column 2 of row 1, which
    // gives x = 2 * 128 + 68 = 324 and y = 128 + 128 = 256.
    const int x = 128 * (level % 4) + 68;
    const int y = 128 * (level / 4) + 128;
    // The message without a button puts the pointer over the level before the press arrives; the
    // click takes effect in the frame that follows.
    HandleMouseMessage(editor, MouseMessage::LButtonUp, x, y, 0);
    HandleMouseMessage(editor, MouseMessage::LButtonDown, x, y, kMkLButton);
    RunFrame(editor);
    // A failed ASSERT leaves only this helper, so the calling test still runs on.
    ASSERT_EQ(editor.mode, EditorMode::ShapeView);
    ASSERT_EQ(editor.current_level, level);
  }

  // A key pressed for one frame.
  void Tap(int key) {
    PressKey(editor.keys, key);
    RunFrame(editor);
    // Released after the frame, so that the next frame doesn't see the key as still held.
    ReleaseKey(editor.keys, key);
  }

  double& X(int shape, int i) { return editor.data.coords.shape_x[shape][i]; }
  double& Y(int shape, int i) { return editor.data.coords.shape_y[shape][i]; }

  TestEditor test;
  // These references bind to members of test, which therefore has to be declared before them.
  HeadlessPlatform& platform = test.platform;
  Editor& editor = test.editor;
  ScratchDir dir;
  std::filesystem::path rom;
};

TEST_F(EditingFlowTest, DrawANewShapeAndSaveItsDoubles) {
  ASSERT_EQ(editor.mode, EditorMode::LevelSelect);
  OpenLevel(6);
  const int s = FixtureShapeOf(6);
  RunCommandIfReachable(editor, cmd::kNewLevel);
  ASSERT_EQ(editor.mode, EditorMode::SegmentEdit);
  EXPECT_EQ(editor.visible_segments, 1);
  RunFrame(editor);

  struct P {
    double x, y;
  };
  // The end points of segment 0 are taken before any key is pressed, as every later point is
  // worked out from them.
  const P p0{X(s, 0), Y(s, 0)};
  const P p1{X(s, 1), Y(s, 1)};
  const double length = std::hypot(p1.x - p0.x, p1.y - p0.y);
  // The y difference is reversed here and the sine is subtracted in step, so the two cancel out: a
  // step of length at angle from p0 lands on p1.
  const double angle = std::atan2(p0.y - p1.y, p1.x - p0.x);
  const double t = 15.0 * 3.14159265359 / 180.0;
  auto step = [](P from, double l, double a) {
    return P{from.x + std::cos(a) * l, from.y - std::sin(a) * l};
  };

  Tap(vk::kSpace);  // segment 1 continues segment 0
  Tap('Z');         // and turns clockwise by the angle step
  Tap(vk::kPrior);  // one unit longer
  Tap(vk::kSpace);  // segment 2 continues segment 1
  Tap('X');         // and turns back
  EXPECT_EQ(editor.current_segment, 2);
  EXPECT_EQ(editor.visible_segments, 3);
  RunCommandIfReachable(editor, cmd::kEditLevel);  // "&End Edit"
  ASSERT_EQ(editor.mode, EditorMode::ShapeView);

  // Segment 2 starts out with the length and angle of segment 1, so the extra unit applies to
  // both, while X takes back only the turn.
  const P p2 = step(p1, length + 1.0, angle + t);
  const P p3 = step(p2, length + 1.0, angle);

  const std::filesystem::path tld = dir.path() / "drawn.tld";
  platform.QueueFileAnswer(true, tld.string());
  RunCommandIfReachable(editor, cmd::kSaveTld);
  ShapeCoords saved{};
  ShapeTables tables{};
  const std::vector<std::uint8_t> bytes = ReadAll(tld);
  // The file is parsed into fresh structures, so the checks below see what was written and not
  // what the editor still holds.
  ASSERT_TRUE(ParseTldFile(bytes, saved, tables).ok());
  EXPECT_DOUBLE_EQ(saved.shape_x[s][0], p0.x);
  EXPECT_DOUBLE_EQ(saved.shape_x[s][1], p1.x);
  EXPECT_NEAR(saved.shape_x[s][2], p2.x, 1e-9);
  EXPECT_NEAR(saved.shape_y[s][2], p2.y, 1e-9);
  EXPECT_NEAR(saved.shape_x[s][3], p3.x, 1e-9);
  EXPECT_NEAR(saved.shape_y[s][3], p3.y, 1e-9);
  // Coordinates rounded to whole bytes on the way to the file would fail here.
  EXPECT_NE(saved.shape_x[s][2], std::round(saved.shape_x[s][2])) << "the fraction is kept";
  EXPECT_TRUE(platform.error().empty()) << platform.error();
}

TEST_F(EditingFlowTest, CopyInOneLevelPasteInAnother) {
  OpenLevel(2);
  // Turning the shape first makes the copy differ from what was loaded, so the paste must bring
  // the edited points.
  Tap('Z');
  const int from = FixtureShapeOf(2), to = FixtureShapeOf(9);
  // With equal flags the test could not tell whether the paste carries the flag along.
  ASSERT_NE(editor.tables().open_flag[from], editor.tables().open_flag[to]);
  const ShapeCoords copied = editor.data.coords;
  RunCommandIfReachable(editor, cmd::kCopy);
  RunCommandIfReachable(editor, cmd::kSelectLevel);
  ASSERT_EQ(editor.mode, EditorMode::LevelSelect);
  // Paste is grayed on the level select screen: posting it does nothing.
  RunCommandIfReachable(editor, cmd::kPaste);
  OpenLevel(9);
  RunCommandIfReachable(editor, cmd::kPaste);
  for (int i = 0; i < kPointCount; ++i) {
    EXPECT_EQ(X(to, i), copied.shape_x[from][i]);
    EXPECT_EQ(Y(to, i), copied.shape_y[from][i]);
  }
  EXPECT_EQ(editor.tables().open_flag[to], 0);  // the closed flag came with the points
  EXPECT_TRUE(FindMenuItem(editor.main_menu, cmd::kClosed)->checked);
  // Paste fills the level's own shape and does not point the level at the copied one.
  EXPECT_EQ(editor.tables().level_shape[9], to);
}

TEST_F(EditingFlowTest, UndoAfterEditsInSegmentEdit) {
  OpenLevel(5);
  const int s = FixtureShapeOf(5);
  // Undo returns to the state at opening, so the snapshot is taken before the first key. The edits
  // then span ShapeView and SegmentEdit.
  const ShapeCoords opened = editor.data.coords;
  const std::uint8_t scale = editor.tables().level_scale[s];
  Tap('Z');
  PressKey(editor.keys, vk::kAdd);
  RunFrame(editor);
  ReleaseKey(editor.keys, vk::kAdd);
  RunCommandIfReachable(editor, cmd::kEditLevel);
  Tap(vk::kPrior);
  Tap(vk::kPrior);
  ASSERT_EQ(editor.mode, EditorMode::SegmentEdit);

  platform.QueueBoxAnswer(BoxAnswer::Yes);
  RunCommandIfReachable(editor, cmd::kUndo);
  // Undo also leaves SegmentEdit and resets the segment state, showing all 16 segments with the
  // first one current.
  EXPECT_EQ(editor.mode, EditorMode::ShapeView);
  EXPECT_EQ(editor.visible_segments, 16);
  EXPECT_EQ(editor.current_segment, 0);
  EXPECT_EQ(editor.tables().level_scale[s], scale);
  for (int i = 0; i < kPointCount; ++i) {
    EXPECT_EQ(X(s, i), opened.shape_x[s][i]);
    EXPECT_EQ(Y(s, i), opened.shape_y[s][i]);
  }
  EXPECT_EQ(platform.log().back(), "box question \"Undo all changes?\" -> yes");
}

TEST_F(EditingFlowTest, AngleStepDialogRefusesAbcAndAccepts12abc) {
  OpenLevel(0);
  platform.QueueDialogActions({{DialogAction::Kind::Set, 1000, "abc"},
                               {DialogAction::Kind::Enter, 0, ""},
                               {DialogAction::Kind::Set, 1000, "12abc"},
                               {DialogAction::Kind::Enter, 0, ""}});
  RunCommandIfReachable(editor, cmd::kAngleStep);
  EXPECT_EQ(editor.angle_step, 12.0);
  const std::vector<std::string>& log = platform.log();
  // The single warning between open and close shows that the refused text did not close the
  // dialog. The slice needs at least three log entries.
  const std::vector<std::string> tail(log.end() - 3, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"dialog open \"Angle Step\"",
                                            "box warning \"Please enter a number\"",
                                            "dialog close \"Angle Step\""}));

  // The next Z turns by the new step.
  const int s = FixtureShapeOf(0);
  const double x = X(s, 4) - 128, y = Y(s, 4) - 128;
  Tap('Z');
  const double t = 12.0 * 3.14159265359 / 180.0;
  // The turn is about (128, 128). A point 60 units from the centre along y alone would move to x =
  // 128 + sin(12°) * 60, about 140.47.
  EXPECT_NEAR(X(s, 4), std::cos(t) * x + std::sin(t) * y + 128, 1e-9);
}

TEST_F(EditingFlowTest, ContextMenuCommandRunsAfterTheFrame) {
  OpenLevel(4);
  const int s = FixtureShapeOf(4);
  const ShapeCoords before = editor.data.coords;
  // The press only records the request. The menu opens during the next frame, and the chosen
  // command has run by the time RunFrame returns.
  HandleMouseMessage(editor, MouseMessage::RButtonDown, 300, 200, kMkRButton);
  platform.QueueMenuAnswer(cmd::kReverse);
  RunFrame(editor);
  // No button-up message is sent in this test, so the frame itself must clear the button state
  // after the menu.
  EXPECT_EQ(editor.mouse_buttons, 0u);
  EXPECT_FALSE(editor.pending_command.has_value());
  // Reversing the point order puts the old last point, 15, in first place.
  EXPECT_EQ(X(s, 0), before.shape_x[s][15]);
  EXPECT_EQ(platform.log().back(), "menu popup 300 200 -> 40042");
}

}  // namespace
}  // namespace wellory::testing
