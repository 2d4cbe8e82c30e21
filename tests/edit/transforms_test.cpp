/*
 * Applies the transforms of a whole shape and checks three results: the doubles, the bytes derived
 * from them, and the measurement of the current segment. Turning and scaling work about 128,
 * flipping and centring about 127.5, and several expected values depend on that half unit. The
 * doubles hold the true position and may leave the byte range. The last tests cover very large
 * angles, first in the conversion to radians and then through hashes of turned levels.
 */
#include "edit/transforms.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/angles.h"
#include "edit_fixture.h"
#include "support/long_turns.h"

namespace wellory::testing {
namespace {

using TransformsTest = EditFixture;

TEST_F(TransformsTest, RotateByPositiveAngleTurnsClockwiseOnScreen) {
  // The point lies 100 to the right of the centre (128, 128). A quarter turn makes that 100 below
  // it in y: 128 - 100 = 28.
  X(0) = 228;
  Y(0) = 128;
  RotateShape(editor, 90);
  EXPECT_NEAR(X(0), 128, 1e-9);
  EXPECT_NEAR(Y(0), 28, 1e-9);
  EXPECT_EQ(XB(0), 128);
  EXPECT_EQ(YB(0), 28);
}

TEST_F(TransformsTest, FourQuarterTurnsReturnEveryPoint) {
  const ShapeCoords before = editor.data.coords;
  for (int i = 0; i < 4; ++i) RotateShape(editor, 90);
  for (int i = 0; i < kPointCount; ++i) {
    EXPECT_NEAR(X(i), before.shape_x[kShape][i], 1e-6);
    EXPECT_NEAR(Y(i), before.shape_y[kShape][i], 1e-6);
  }
  ExpectBytesFollowDoubles();
}

// A half turn about 128 maps x to 256 - x, while a flip maps it to 255 - x. For x = 188 that is 68
// against 67.
TEST_F(TransformsTest, HalfTurnAndBothFlipsDifferByOneUnit) {
  const ShapeCoords before = editor.data.coords;
  RotateShape(editor, 180);
  const ShapeCoords turned = editor.data.coords;
  // The flips must start from the same points as the turn did.
  editor.data.coords = before;
  FlipVertically(editor);
  FlipHorizontally(editor);
  for (int i = 0; i < kPointCount; ++i) {
    EXPECT_NEAR(turned.shape_x[kShape][i] - X(i), 1.0, 1e-6);
    EXPECT_NEAR(turned.shape_y[kShape][i] - Y(i), 1.0, 1e-6);
    EXPECT_DOUBLE_EQ(X(i), 255.0 - before.shape_x[kShape][i]);
  }
}

TEST_F(TransformsTest, CentreShapeOfCoincidentPointsGivesBytes128) {
  // A box of zero size is the edge case: all points land on the centre 127.5, which rounds up to
  // byte 128.
  SetPoints(std::vector<std::pair<double, double>>(16, {17.25, 240.0}));
  CentreShape(editor);
  for (int i = 0; i < kPointCount; ++i) {
    EXPECT_DOUBLE_EQ(X(i), 127.5);
    EXPECT_DOUBLE_EQ(Y(i), 127.5);
    EXPECT_EQ(XB(i), 128);
    EXPECT_EQ(YB(i), 128);
  }
}

TEST_F(TransformsTest, CentreShapeCentresTheBoxAndKeepsItsSize) {
  // Moves the shape off centre first, so that centring has something to do.
  TranslateShape(editor, 37, -20);
  CentreShape(editor);
  double min_x = 1e9, max_x = -1e9, min_y = 1e9, max_y = -1e9;
  for (int i = 0; i < kPointCount; ++i) {
    min_x = std::min(min_x, X(i));
    max_x = std::max(max_x, X(i));
    min_y = std::min(min_y, Y(i));
    max_y = std::max(max_y, Y(i));
  }
  // The two edges add up to 255 exactly when the middle of the box is at 127.5.
  EXPECT_NEAR(min_x + max_x, 255.0, 1e-9);
  EXPECT_NEAR(min_y + max_y, 255.0, 1e-9);
  EXPECT_NEAR(max_x - min_x, 120.0, 1e-9);
  // Centring an already centred shape moves nothing.
  const ShapeCoords centred = editor.data.coords;
  CentreShape(editor);
  for (int i = 0; i < kPointCount; ++i) EXPECT_NEAR(X(i), centred.shape_x[kShape][i], 1e-12);
}

TEST_F(TransformsTest, TranslationKeepsTheDoubleBeyondTheByteRange) {
  X(3) = 200;
  TranslateShape(editor, 100, 0);
  EXPECT_DOUBLE_EQ(X(3), 300);
  EXPECT_EQ(XB(3), 255);
  // Moving back starts from the double 300 and gives 200. Starting from the byte 255 would give
  // 155.
  TranslateShape(editor, -100, 0);
  EXPECT_DOUBLE_EQ(X(3), 200);
  EXPECT_EQ(XB(3), 200);
}

TEST_F(TransformsTest, TranslationLeavesTheMeasurementAlone) {
  // Invented values that match no segment, so any measurement during the move would overwrite them
  // and show.
  editor.segment_length = 42.0;
  editor.segment_angle = 1.25;
  TranslateShape(editor, 5, 7);
  EXPECT_EQ(editor.segment_length, 42.0);
  EXPECT_EQ(editor.segment_angle, 1.25);
  ExpectBytesFollowDoubles();
}

TEST_F(TransformsTest, ScaleWorksAboutTheCentre) {
  // Offsets from 128 are 20 and -30. Factors 2 and 0.5 make them 40 and -15, giving (168, 113).
  // Then -1 mirrors x to 88, and 0 flattens y onto 128.
  X(0) = 148;
  Y(0) = 98;
  ScaleShape(editor, 2.0, 0.5);
  EXPECT_DOUBLE_EQ(X(0), 168);
  EXPECT_DOUBLE_EQ(Y(0), 113);
  ScaleShape(editor, -1.0, 0.0);
  EXPECT_DOUBLE_EQ(X(0), 88);
  EXPECT_DOUBLE_EQ(Y(0), 128);
}

TEST_F(TransformsTest, ReverseTwiceRestoresThePointOrder) {
  const ShapeCoords before = editor.data.coords;
  ReverseShape(editor);
  EXPECT_EQ(X(0), before.shape_x[kShape][15]);
  EXPECT_EQ(Y(7), before.shape_y[kShape][8]);
  ReverseShape(editor);
  // Reversing only swaps values between i and 15 - i, with no arithmetic, so the result must match
  // to the last bit.
  EXPECT_EQ(std::memcmp(&before, &editor.data.coords, sizeof before), 0);
}

// Every transform but the translation measures the current segment of the
// transformed shape, moves all sixteen points of an open shape, and leaves
// the other shapes alone.
TEST_F(TransformsTest, EveryTransformMeasuresTheCurrentSegmentAfterwards) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain pointer, which lets transforms with different
    // parameters share one table.
    void (*apply)(Editor&);
  };
  const Case cases[] = {
      {"flip v", [](Editor& e) { FlipVertically(e); }},
      {"flip h", [](Editor& e) { FlipHorizontally(e); }},
      {"centre", [](Editor& e) { CentreShape(e); }},
      {"rotate", [](Editor& e) { RotateShape(e, 33); }},
      {"scale", [](Editor& e) { ScaleShape(e, 1.5, 0.25); }},
      {"reverse", [](Editor& e) { ReverseShape(e); }},
  };
  editor.tables().open_flag[kShape] = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The points are set again for each case so that no transform works on the result of the one
    // before. Their uneven layout makes point 15 move under all six.
    SetPoints({{10, 20},
               {40, 25},
               {70, 33},
               {90, 60},
               {110, 80},
               {150, 85},
               {170, 95},
               {190, 99},
               {200, 130},
               {210, 140},
               {220, 180},
               {230, 190},
               {240, 200},
               {245, 230},
               {250, 240},
               {252, 250}});
    const ShapeCoords before = editor.data.coords;
    // A segment other than 0 shows that the current one is measured, and the length -5 can't be
    // left over unnoticed.
    editor.current_segment = 6;
    editor.segment_length = -5;
    c.apply(editor);
    const auto [length, angle] = TrueSegment(6);
    EXPECT_NEAR(editor.segment_length, length, 1e-12);
    EXPECT_NEAR(editor.segment_angle, angle, 1e-12);
    EXPECT_TRUE(X(15) != before.shape_x[kShape][15] || Y(15) != before.shape_y[kShape][15]);
    for (int s = 0; s < kShapeCount; ++s) {
      if (s == kShape) continue;
      EXPECT_EQ(std::memcmp(before.shape_x[s], editor.data.coords.shape_x[s], sizeof(double) * 16),
                0);
    }
    ExpectBytesFollowDoubles();
  }
}

// Up to 360 degrees either way the angle is converted as it is, so 360 stays a full turn and does
// not become 0. Beyond that only the remainder counts, with its sign kept: 370 gives 10, and
// -725.5 gives -5.5.
TEST(TurnRadians, UpToAWholeTurnAsBeforeBeyondItTheExactRemainder) {
  const struct {
    double degrees;
    double radians;
  } cases[] = {
      {0.0, 0.0},
      {15.0, Radians(15.0)},
      {-359.75, Radians(-359.75)},
      {360.0, Radians(360.0)},
      {-360.0, Radians(-360.0)},
      {370.0, Radians(10.0)},
      {-725.5, Radians(-5.5)},
      {360.0 * 2777 + 15.0, Radians(15.0)},
      // 1234567890123456789012345678901 rounds to a whole number of
      // degrees that leaves 104 over a whole number of turns.
      {FortyDigitStep(), Radians(104.0)},
      {-FortyDigitStep(), Radians(-104.0)},
  };
  // Exact equality is intended: the reduction has to happen in degrees without any rounding of its
  // own.
  for (const auto& c : cases) EXPECT_EQ(TurnRadians(c.degrees), c.radians) << c.degrees;
  // NaN equals nothing, itself included, so it needs its own check outside the table.
  EXPECT_TRUE(std::isnan(TurnRadians(std::nan(""))));
}

TEST(LongTurns, GiveTheImageBytesEveryBuildGives) {
  const double step = FortyDigitStep();
  std::uint64_t bits = 0;
  // memcpy reads the bit pattern of the double without breaking the aliasing rules. Checking it
  // first separates a wrong step value from a wrong turn when a hash below differs.
  std::memcpy(&bits, &step, sizeof bits);
  EXPECT_EQ(bits, kFortyDigitStepBits);
  HeadlessPlatform platform;
  Editor editor(platform);
  EXPECT_EQ(HashOfTurnedDemoLevels(editor, LongSteps(), false), kLongStepsHash);
  EXPECT_EQ(HashOfTurnedDemoLevels(editor, HugeSteps(), true), kHugeStepsHash);
}

}  // namespace
}  // namespace wellory::testing
