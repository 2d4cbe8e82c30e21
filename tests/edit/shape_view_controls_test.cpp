/*
 * Polls the shape view's controls frame by frame and checks the view parameters, the points, the
 * mode and the context menu. Some keys act in each frame while they are down, others once per
 * press, so the number of polls between PressKey and ReleaseKey matters. One group of controls,
 * the view parameters and the context menu, also runs during segment editing, which the last test
 * checks.
 */
#include "edit/shape_view_controls.h"

#include "core/command_list.h"
#include "core/keys.h"
#include "edit/segment_edit.h"
#include "edit_fixture.h"

namespace wellory::testing {
namespace {

class ShapeViewControlsTest : public EditFixture {
 protected:
  void Poll() { PollShapeViewControls(editor, kShape); }
  // Joins the two bytes into one 16-bit value: 255 and 254 give 65534, or 0xFFFE.
  unsigned Eye() {
    return editor.tables().eye_y_hi[kShape] * 256u + editor.tables().eye_y_lo[kShape];
  }
};

TEST_F(ShapeViewControlsTest, ViewParametersAreClampedEveryFrame) {
  ShapeTables& t = editor.tables();
  // Zero is below the lower limit of 1, and a frame without any key must already raise it.
  t.level_scale[kShape] = 0;
  Poll();
  EXPECT_EQ(t.level_scale[kShape], 1);  // no key touched

  // One poll between press and release, so each call is worth exactly one step.
  auto held = [&](int key) {
    PressKey(editor.keys, key);
    Poll();
    ReleaseKey(editor.keys, key);
  };
  // Add lowers the scale and Subtract raises it, as 20 to 19 shows further down. Both stop at
  // their limits, 1 and 255, instead of wrapping.
  t.level_scale[kShape] = 1;
  held(vk::kAdd);
  EXPECT_EQ(t.level_scale[kShape], 1);
  t.level_scale[kShape] = 255;
  held(vk::kSubtract);
  EXPECT_EQ(t.level_scale[kShape], 255);
  t.level_scale[kShape] = 20;
  held(vk::kAdd);
  EXPECT_EQ(t.level_scale[kShape], 19);
  t.y_origin[kShape] = 255;
  held('W');
  EXPECT_EQ(t.y_origin[kShape], 255);
  t.y_origin[kShape] = 0;
  held('S');
  EXPECT_EQ(t.y_origin[kShape], 0);
  held('W');
  EXPECT_EQ(t.y_origin[kShape], 1);

  // Unlike the parameters above, this value moves by 2 and wraps at 16 bits: 65535 + 2 gives 1,
  // and 0 - 2 gives 65534.
  t.eye_y_hi[kShape] = 255;
  t.eye_y_lo[kShape] = 255;
  held('Q');
  EXPECT_EQ(Eye(), 1u);
  t.eye_y_hi[kShape] = 0;
  t.eye_y_lo[kShape] = 0;
  held('A');
  EXPECT_EQ(t.eye_y_hi[kShape], 255);
  EXPECT_EQ(t.eye_y_lo[kShape], 254);

  // Both keys of a pair held: no change.
  PressKey(editor.keys, 'Q');
  PressKey(editor.keys, 'A');
  Poll();
  EXPECT_EQ(Eye(), 0xFFFEu);
}

TEST_F(ShapeViewControlsTest, HeldKeysActEveryFramePressedKeysOnce) {
  const double x0 = X(0), y0 = Y(0);
  PressKey(editor.keys, vk::kRight);
  PressKey(editor.keys, vk::kUp);
  PressKey(editor.keys, 'Z');
  for (int i = 0; i < 3; ++i) Poll();
  ReleaseKey(editor.keys, vk::kRight);
  ReleaseKey(editor.keys, vk::kUp);
  ReleaseKey(editor.keys, 'Z');
  // The first frame moves by one unit and then turns by 15 degrees about
  // (128, 128); the two frames after it move by one unit each.
  const double t = 15.0 * 3.14159265359 / 180.0;
  // The added 1 comes before the turn, which pins the order of the two steps. Turning first would
  // leave that unit unrotated and miss the expected point.
  const double dx = x0 + 1 - 128, dy = y0 + 1 - 128;
  const double tx = std::cos(t) * dx + std::sin(t) * dy + 128;
  const double ty = std::cos(t) * dy - std::sin(t) * dx + 128;
  EXPECT_NEAR(X(0), tx + 2, 1e-9);
  EXPECT_NEAR(Y(0), ty + 2, 1e-9);
  ExpectBytesFollowDoubles();
}

TEST_F(ShapeViewControlsTest, RotationWithAZeroStepStillMeasures) {
  editor.angle_step = 0;
  // No length can be -1, so the check passes only if a turn by zero degrees still measures.
  editor.segment_length = -1;
  Press('X', [this] { Poll(); });
  EXPECT_DOUBLE_EQ(editor.segment_length, TrueSegment(0).first);
}

TEST_F(ShapeViewControlsTest, InsertGrowsTheDoublesPastTheByteRange) {
  PressKey(editor.keys, vk::kInsert);
  // The key stays down throughout, so growth adds up over 200 frames. The double goes on past 355
  // while its byte stops at 255.
  for (int i = 0; i < 200; ++i) Poll();
  EXPECT_GT(X(0), 255.0 + 100.0);
  EXPECT_EQ(XB(0), 255);
  ExpectBytesFollowDoubles();
}

TEST_F(ShapeViewControlsTest, Keypad4TurnsAndMirrorsOnTwoAxes) {
  Press(vk::kNumpad4, [this] { Poll(); });
  // A sum of 255 means mirrored about 127.5. Points pair up as 1 with 15 to 7 with 9 across x, and
  // below as 0 with 8 to 3 with 5 across y.
  for (int i = 1; i <= 7; ++i) EXPECT_NEAR(X(i) + X(16 - i), 255.0, 1e-9) << i;
  for (int i = 0; i <= 3; ++i) EXPECT_NEAR(Y(i) + Y(8 - i), 255.0, 1e-9) << i;
}

TEST_F(ShapeViewControlsTest, F1LeavesForLevelSelectAndNothingElseRunsThatFrame) {
  // Each of these would leave a trace if the frame went on after F1: the scale would rise to 1,
  // the button or Apps key would open the menu, and F2 would start segment editing.
  editor.tables().level_scale[kShape] = 0;
  editor.mouse_buttons = kMkRButton;
  PressKey(editor.keys, vk::kF1);
  PressKey(editor.keys, vk::kF2);
  PressKey(editor.keys, vk::kApps);
  Poll();
  EXPECT_EQ(editor.mode, EditorMode::LevelSelect);
  EXPECT_FALSE(editor.pending_command.has_value());
  EXPECT_EQ(editor.tables().level_scale[kShape], 0);  // the common controls did not run
  for (const std::string& line : platform.log())
    EXPECT_EQ(line.find("menu popup"), std::string::npos);
  EXPECT_TRUE(FindMenuItem(editor.main_menu, cmd::kEditLevel)->grayed);
}

TEST_F(ShapeViewControlsTest, F2EntersSegmentEditWithOneSegment) {
  Press(vk::kF2, [this] { Poll(); });
  EXPECT_EQ(editor.mode, EditorMode::SegmentEdit);
  EXPECT_EQ(editor.visible_segments, 1);
  EXPECT_EQ(FindMenuItem(editor.main_menu, cmd::kEditLevel)->text, "&End Edit");
}

TEST_F(ShapeViewControlsTest, ContextMenuOpensAtTheLastMousePosition) {
  editor.mouse_x = 17;
  editor.mouse_y = 250;
  editor.mouse_buttons = kMkRButton | kMkLButton;
  platform.QueueMenuAnswer(cmd::kReverse);
  Poll();
  // The whole mask is cleared, including the left button that did not open the menu.
  EXPECT_EQ(editor.mouse_buttons, 0u);
  ASSERT_TRUE(editor.pending_command.has_value());
  EXPECT_EQ(*editor.pending_command, cmd::kReverse);
  EXPECT_EQ(platform.log().back(), "menu popup 17 250 -> 40042");

  // The Apps key opens it too, at the same position.
  editor.pending_command.reset();
  Press(vk::kApps, [this] { Poll(); });
  EXPECT_EQ(platform.log().back(), "menu popup 17 250 -> none");
  EXPECT_FALSE(editor.pending_command.has_value());
}

TEST_F(ShapeViewControlsTest, SegmentEditRunsTheCommonControls) {
  EditLevelCommand(editor);
  editor.mouse_buttons = kMkRButton;
  platform.QueueMenuAnswer(std::nullopt);
  PressKey(editor.keys, 'W');
  PollSegmentEditControls(editor, kShape);
  EXPECT_EQ(editor.tables().y_origin[kShape], 101);
  EXPECT_EQ(platform.log().back(), "menu popup 0 0 -> none");
}

}  // namespace
}  // namespace wellory::testing
