/*
 * Checks that a segment is measured from point b - 1 to point b, with b taken modulo 16, and that
 * remeasuring stores a length and an angle in the editor but leaves the level data alone.
 */
#include <numbers>

#include "edit/measure.h"
#include "edit_fixture.h"

namespace wellory::testing {
namespace {

using MeasureTest = EditFixture;

TEST_F(MeasureTest, LengthAndAngleFollowTheAngleConvention) {
  struct Case {
    double px, py, qx, qy, length, angle;
  };
  // Stored y grows up the screen while positive angles turn downward, so the angle is atan2(py -
  // qy, qx - px): from y 100 to 90 gives atan2(10, 0) = pi/2.
  const Case cases[] = {
      {100, 100, 110, 100, 10, 0.0},                    // right
      {100, 100, 100, 90, 10, std::numbers::pi / 2},    // down on the screen
      {100, 100, 100, 110, 10, -std::numbers::pi / 2},  // up
      {100, 100, 90, 100, 10, std::numbers::pi},        // left
      {100, 100, 103, 104, 5, std::atan2(-4.0, 3.0)},
      {100, 100, 100, 100, 0, 0.0},  // coincident points: +0 over +0
  };
  for (const Case& c : cases) {
    X(3) = c.px;
    Y(3) = c.py;
    X(4) = c.qx;
    Y(4) = c.qy;
    const SegmentMeasure m = MeasureSegment(editor.data.coords, kShape, 4);
    EXPECT_NEAR(m.length, c.length, 1e-12);
    EXPECT_NEAR(m.angle, c.angle, 1e-12);
  }
}

TEST_F(MeasureTest, OnlyBModulo16IsUsed) {
  X(15) = 10;
  Y(15) = 10;
  X(0) = 13;
  Y(0) = 14;
  for (int b : {0, 16, 32, -16})
    EXPECT_DOUBLE_EQ(MeasureSegment(editor.data.coords, kShape, b).length, 5.0) << "b = " << b;
  // 17 wraps to 1, the segment from point 0 to point 1; TrueSegment is indexed by the start point,
  // hence 0.
  const SegmentMeasure m = MeasureSegment(editor.data.coords, kShape, 17);
  EXPECT_DOUBLE_EQ(m.length, TrueSegment(0).first);
  EXPECT_DOUBLE_EQ(m.angle, TrueSegment(0).second);
}

TEST_F(MeasureTest, RemeasuringStoresTheTwoValuesAndWritesNothingElse) {
  const LevelData before = editor.data;
  const int segment = editor.current_segment;
  RemeasureSegment(editor, kShape, 7);
  EXPECT_EQ(std::memcmp(&before, &editor.data, sizeof before), 0);
  EXPECT_EQ(editor.current_segment, segment);
  EXPECT_DOUBLE_EQ(editor.segment_length, TrueSegment(6).first);
  EXPECT_DOUBLE_EQ(editor.segment_angle, TrueSegment(6).second);
}

}  // namespace
}  // namespace wellory::testing
