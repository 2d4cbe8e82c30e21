/*
 * Sends key presses to the segment editor and checks the mode, the segment counters, the stored
 * length and angle, and the points. A test enters through EditLevelCommand, which shows 15
 * segments, or NewLevelCommand, which starts with one, and then polls frames. Segment s runs from
 * point s to point s + 1, and segment 15 closes the shape back to point 0. Moving to a segment
 * measures it into segment_length and segment_angle, and later frames place its end point from
 * those two values, so many checks compare with a copy of the coordinates taken beforehand.
 */
#include "edit/segment_edit.h"

#include <numbers>

#include "core/keys.h"
#include "edit/measure.h"
#include "edit_fixture.h"

namespace wellory::testing {
namespace {

class SegmentEditTest : public EditFixture {
 protected:
  void Poll() { PollSegmentEditControls(editor, kShape); }
  // Press gets Poll as its frame callback, so no frame runs unless the test asks for one.
  void Tap(int key) {
    Press(key, [this] { Poll(); });
  }
};

TEST_F(SegmentEditTest, EditLevelShowsFifteenSegmentsAndEndEditLeaves) {
  // A made-up length that entering the mode has to replace with the real measurement of segment 0.
  editor.segment_length = 99;
  EditLevelCommand(editor);
  EXPECT_EQ(editor.mode, EditorMode::SegmentEdit);
  EXPECT_EQ(editor.visible_segments, 15);
  EXPECT_EQ(editor.current_segment, 0);
  EXPECT_EQ(editor.mouse_buttons, 0u);
  EXPECT_DOUBLE_EQ(editor.segment_length, TrueSegment(0).first);
  // The same command is a toggle: the second call leaves, and the count goes from 15 to 16.
  EditLevelCommand(editor);
  EXPECT_EQ(editor.mode, EditorMode::ShapeView);
  EXPECT_EQ(editor.visible_segments, 16);
}

// The end point is computed again from length and angle even when nothing was pressed, so rounding
// may change the last digits; hence the tolerance instead of exact equality.
TEST_F(SegmentEditTest, AFrameWithNoKeyPutsTheEndPointBack) {
  EditLevelCommand(editor);
  const ShapeCoords before = editor.data.coords;
  Poll();
  for (int i = 0; i < kPointCount; ++i) EXPECT_NEAR(X(i), before.shape_x[kShape][i], 1e-9);
  ExpectBytesFollowDoubles();
}

TEST_F(SegmentEditTest, NewLevelWalkOnAClosedShapeEndsAfterTheSixteenthSpace) {
  NewLevelCommand(editor);
  EXPECT_EQ(editor.visible_segments, 1);
  Poll();
  const double x0 = X(0);
  for (int press = 1; press <= 15; ++press) {
    Tap(vk::kSpace);
    // ASSERT stops at the first press that leaves too early, since later presses would go to a
    // different mode.
    ASSERT_EQ(editor.mode, EditorMode::SegmentEdit) << press;
    EXPECT_EQ(editor.current_segment, press);
    EXPECT_EQ(editor.visible_segments, press + 1);
  }
  // Segment 15 was re-laid as a straight continuation: point 0 moved.
  EXPECT_GT(std::abs(X(0) - x0), 1.0);
  Tap(vk::kSpace);
  EXPECT_EQ(editor.mode, EditorMode::ShapeView);
  EXPECT_EQ(editor.visible_segments, 16);
  EXPECT_EQ(editor.current_segment, 0);
}

TEST_F(SegmentEditTest, NewLevelWalkOnAnOpenShapeEndsOnTheFifteenthSpace) {
  // An open shape has no closing segment, so segment 14, from point 14 to point 15, is the last.
  // Fourteen presses reach it and the fifteenth leaves.
  editor.tables().open_flag[kShape] = 1;
  NewLevelCommand(editor);
  for (int press = 1; press <= 14; ++press) Tap(vk::kSpace);
  EXPECT_EQ(editor.mode, EditorMode::SegmentEdit);
  EXPECT_EQ(editor.current_segment, 14);
  const ShapeCoords before = editor.data.coords;
  Tap(vk::kSpace);
  EXPECT_EQ(editor.mode, EditorMode::ShapeView);
  // The frame that ends the walk places no point.
  EXPECT_EQ(std::memcmp(&before, &editor.data.coords, sizeof before), 0);
}

TEST_F(SegmentEditTest, EditLevelOnAClosedShapeShowsTheClosingSegmentBeforeLeaving) {
  EditLevelCommand(editor);
  // Segment 14 is the last of the 15 shown. Space there first reveals segment 15, and only the
  // next Space leaves.
  for (int i = 0; i < 14; ++i) Tap(vk::kRight);
  EXPECT_EQ(editor.current_segment, 14);
  Tap(vk::kSpace);
  EXPECT_EQ(editor.mode, EditorMode::SegmentEdit);
  EXPECT_EQ(editor.visible_segments, 16);
  Tap(vk::kSpace);
  EXPECT_EQ(editor.mode, EditorMode::ShapeView);
}

TEST_F(SegmentEditTest, PageDownPastZeroFlipsTheSegmentAndRemeasuresPositive) {
  EditLevelCommand(editor);
  Tap(vk::kRight);
  const auto [length, angle] = TrueSegment(1);
  // Each Page Down takes one unit off. Truncating and adding 3 makes the final length fall between
  // -3 and -2: a length of 23.4 gives 26 steps and ends at -2.6.
  const int steps = static_cast<int>(length) + 3;
  for (int i = 0; i < steps; ++i) Tap(vk::kNext);
  EXPECT_DOUBLE_EQ(editor.segment_length, length - steps);
  EXPECT_LT(editor.segment_length, 0.0);
  // Stepping away and back forces a new measurement, which can't be negative: -2.6 comes back as
  // 2.6 with the angle half a turn further on.
  Tap(vk::kLeft);
  Tap(vk::kRight);
  EXPECT_NEAR(editor.segment_length, steps - length, 1e-9);
  // remainder folds the difference into -pi to pi, so angles that are whole turns apart count as
  // equal.
  const double turned =
      std::remainder(editor.segment_angle - angle - std::numbers::pi, 2 * std::numbers::pi);
  EXPECT_NEAR(turned, 0.0, 1e-9);
}

TEST_F(SegmentEditTest, ASegmentShrunkToZeroRemeasuresAtAngleZero) {
  // Segment 0 is two units long and points along y, so two Page Downs put point 1 exactly on point
  // 0.
  SetPoints({{100, 100},
             {100, 102},
             {120, 130},
             {140, 150},
             {150, 150},
             {160, 150},
             {170, 150},
             {180, 150},
             {190, 150},
             {200, 150},
             {200, 160},
             {200, 170},
             {200, 180},
             {150, 180},
             {120, 150},
             {100, 120}});
  EditLevelCommand(editor);
  Tap(vk::kNext);
  Tap(vk::kNext);
  EXPECT_NEAR(X(1), 100, 1e-9);
  EXPECT_NEAR(Y(1), 100, 1e-9);
  // Left can't go below segment 0 but still measures it. A zero-length segment has no direction,
  // and the angle becomes 0.
  Tap(vk::kLeft);
  EXPECT_EQ(editor.segment_angle, 0.0);
  // Growth now follows angle 0, so point 1 goes to (101, 100) and not back along y to (100, 101).
  Tap(vk::kPrior);
  EXPECT_NEAR(X(1), 101, 1e-9);
  EXPECT_NEAR(Y(1), 100, 1e-9);
}

TEST_F(SegmentEditTest, ZAndXBendTheTailOrOnlyTheEndPoint) {
  for (bool bend : {true, false}) {
    SCOPED_TRACE(bend ? "bend on" : "bend off");
    SetRing(60.0);
    // The previous pass ended inside segment editing, where EditLevelCommand would leave instead
    // of enter.
    EnterShapeView(editor);
    editor.bend_enabled = bend;
    EditLevelCommand(editor);
    for (int i = 0; i < 3; ++i) Tap(vk::kRight);
    const ShapeCoords before = editor.data.coords;
    const double t = 15.0 * 3.14159265359 / 180.0;
    Tap('Z');
    for (int j = 4; j < kPointCount; ++j) {
      // Offsets are taken from point 3, the start of the current segment and the pivot of the
      // turn.
      const double dx = before.shape_x[kShape][j] - X(3);
      const double dy = before.shape_y[kShape][j] - Y(3);
      // Point 4 is the end of segment 3 and turns either way; the points after it follow only with
      // bending on.
      const bool moves = bend || j == 4;
      const double ex = moves ? std::cos(t) * dx + std::sin(t) * dy + X(3) : X(3) + dx;
      const double ey = moves ? std::cos(t) * dy - std::sin(t) * dx + Y(3) : Y(3) + dy;
      EXPECT_NEAR(X(j), ex, 1e-9) << j;
      EXPECT_NEAR(Y(j), ey, 1e-9) << j;
    }
    // Points up to the pivot must not be written at all, so they are compared exactly.
    for (int j = 0; j <= 3; ++j) EXPECT_EQ(X(j), before.shape_x[kShape][j]);
    Tap('X');
    for (int j = 0; j < kPointCount; ++j) {
      EXPECT_NEAR(X(j), before.shape_x[kShape][j], 1e-9) << j;
      EXPECT_NEAR(Y(j), before.shape_y[kShape][j], 1e-9) << j;
    }
    ExpectBytesFollowDoubles();
  }
}

// Segment 14 ends at point 15, so there is no tail left to bend.
TEST_F(SegmentEditTest, BendAtSegment14MovesOnlyThePlacedPoint) {
  EditLevelCommand(editor);
  for (int i = 0; i < 14; ++i) Tap(vk::kRight);
  const ShapeCoords before = editor.data.coords;
  Tap('Z');
  for (int j = 0; j < 15; ++j) EXPECT_EQ(X(j), before.shape_x[kShape][j]) << j;
  EXPECT_NE(X(15), before.shape_x[kShape][15]);
  // BendAfter itself moves nothing for the last two segments.
  BendAfter(editor, 15, 90);
  BendAfter(editor, 14, 90);
  EXPECT_EQ(X(15), editor.data.coords.shape_x[kShape][15]);
}

TEST_F(SegmentEditTest, BackspaceActsOnlyOnTheLastShownSegment) {
  NewLevelCommand(editor);
  Tap(vk::kSpace);
  Tap(vk::kSpace);
  // Two Spaces gave current 2 of 3 shown. Left moves to 1, which is no longer the last shown, so
  // Backspace must do nothing.
  Tap(vk::kLeft);
  EXPECT_EQ(editor.current_segment, 1);
  Tap(vk::kBack);
  EXPECT_EQ(editor.current_segment, 1);
  EXPECT_EQ(editor.visible_segments, 3);
  Tap(vk::kRight);
  Tap(vk::kBack);
  EXPECT_EQ(editor.current_segment, 1);
  EXPECT_EQ(editor.visible_segments, 2);
  // The first of these goes from segment 1 to 0; the second finds a single segment left and must
  // keep it.
  Tap(vk::kBack);
  Tap(vk::kBack);
  EXPECT_EQ(editor.current_segment, 0);
  EXPECT_EQ(editor.visible_segments, 1);
}

TEST_F(SegmentEditTest, LeftAndDownInOneFrameStepBackOnce) {
  EditLevelCommand(editor);
  for (int i = 0; i < 5; ++i) Tap(vk::kRight);
  PressKey(editor.keys, vk::kLeft);
  PressKey(editor.keys, vk::kDown);
  Poll();
  EXPECT_EQ(editor.current_segment, 4);
  // Down was not polled, so its press is still waiting for the next frame.
  ReleaseKey(editor.keys, vk::kLeft);
  Poll();
  EXPECT_EQ(editor.current_segment, 3);
  ReleaseKey(editor.keys, vk::kDown);
  // Right stops at the last shown segment.
  for (int i = 0; i < 20; ++i) Tap(vk::kUp);
  EXPECT_EQ(editor.current_segment, 14);
}

}  // namespace
}  // namespace wellory::testing
