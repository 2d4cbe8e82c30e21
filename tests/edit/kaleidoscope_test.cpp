/*
 * Runs the four symmetry constructions on the fixture's shape and checks the relations between
 * points that each must produce. A test sets all sixteen points, sometimes the open flag too, then
 * calls one construction and compares pairs of points. Results are centred on 127.5, the middle of
 * the 0 to 255 range, so two mirrored coordinates add up to 255. The last test checks that the
 * constructions also leave segment editing.
 */
#include "edit/kaleidoscope.h"

#include "edit/segment_edit.h"
#include "edit_fixture.h"

namespace wellory::testing {
namespace {

using KaleidoscopeTest = EditFixture;

// Sixteen points with no exact symmetry, so any symmetry found afterwards comes from the
// construction.
const std::vector<std::pair<double, double>> kIrregular = {
    {128, 210}, {150, 200}, {172, 185}, {190, 160}, {205, 131}, {199, 100}, {180, 70}, {160, 50},
    {131, 42},  {100, 48},  {80, 66},   {64, 90},   {55, 120},  {60, 150},  {75, 180}, {100, 200}};

TEST_F(KaleidoscopeTest, TwoAxisRotateBuildsTheExampleSquare) {
  // Only points 0 to 4 are given a meaningful place, from x = 100 to 156 in steps of 14. The
  // others start at (30, 40) and must all be replaced by turned copies of that side.
  std::vector<std::pair<double, double>> pts(16, {30.0, 40.0});
  for (int i = 0; i <= 4; ++i) pts[static_cast<std::size_t>(i)] = {100.0 + 14.0 * i, 100.0};
  SetPoints(pts);
  TwoAxisRotate(editor);
  // The square 100..156 is then centred by half a unit in each axis.
  const double expected[16][2] = {{100, 100}, {114, 100}, {128, 100}, {142, 100},
                                  {156, 100}, {156, 114}, {156, 128}, {156, 142},
                                  {156, 156}, {142, 156}, {128, 156}, {114, 156},
                                  {100, 156}, {100, 142}, {100, 128}, {100, 114}};
  // The square's centre is 128, and moving it to 127.5 takes 0.5 from each coordinate.
  for (int i = 0; i < kPointCount; ++i) {
    EXPECT_NEAR(X(i), expected[i][0] - 0.5, 1e-6) << i;
    EXPECT_NEAR(Y(i), expected[i][1] - 0.5, 1e-6) << i;
  }
  ExpectBytesFollowDoubles();
}

TEST_F(KaleidoscopeTest, TwoAxisRotateWithPoints0And4TogetherCollapsesTheCorners) {
  std::vector<std::pair<double, double>> pts = kIrregular;
  // The side from point 0 to point 4 now has no length, so its turned copies must put every corner
  // on one spot without failing.
  pts[4] = pts[0];
  SetPoints(pts);
  TwoAxisRotate(editor);
  for (int i : {4, 8, 12}) {
    EXPECT_NEAR(X(i), X(0), 1e-9);
    EXPECT_NEAR(Y(i), Y(0), 1e-9);
  }
}

TEST_F(KaleidoscopeTest, OneAxisRotateGivesTwoFoldSymmetry) {
  SetPoints(kIrregular);
  OneAxisRotate(editor);
  // A half turn sends each point to the one eight places on, so each such pair has the same sum,
  // twice the centre. The pair 0 and 8 supplies that sum.
  const double cx = X(0) + X(8), cy = Y(0) + Y(8);
  for (int i = 9; i <= 15; ++i) {
    EXPECT_NEAR(X(i) + X(i - 8), cx, 1e-6) << i;
    EXPECT_NEAR(Y(i) + Y(i - 8), cy, 1e-6) << i;
  }
  ExpectBytesFollowDoubles();
}

TEST_F(KaleidoscopeTest, TwoAxisMirrorReflectsAbout127Point5) {
  SetPoints(kIrregular);
  TwoAxisMirror(editor);
  // Points 0 and 4 lie on the two axes and have no partner across them, so they are only checked
  // to be within half a unit of 128.
  EXPECT_NEAR(X(0), 128, 0.5);
  EXPECT_NEAR(Y(4), 128, 0.5);
  for (int i = 1; i <= 7; ++i) EXPECT_NEAR(X(i) + X(16 - i), 255.0, 1e-9) << i;
  EXPECT_NEAR(X(4) + X(12), 255.0, 1e-9);
  for (int i = 0; i <= 3; ++i) EXPECT_NEAR(Y(i) + Y(8 - i), 255.0, 1e-9) << i;
  // The remaining quarter follows from points 1 to 3: 16 - i keeps the height of i, and 8 + i lies
  // on the other side of the horizontal axis.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(Y(16 - i), Y(i), 1e-9) << i;
    EXPECT_NEAR(Y(8 + i) + Y(i), 255.0, 1e-9) << i;
  }
  ExpectBytesFollowDoubles();
}

TEST_F(KaleidoscopeTest, OneAxisMirrorOfAClosedShapeUsesTheAxisThroughPoints0And8) {
  SetPoints(kIrregular);
  // The open flag decides the axis. A closed shape has points on it, so i pairs with 16 - i and
  // points 0 and 8 pair with nothing.
  editor.tables().open_flag[kShape] = 0;
  OneAxisMirror(editor);
  EXPECT_NEAR(X(0), X(8), 1e-6);
  EXPECT_GT(Y(0), Y(8));  // point 8 lies straight below point 0
  for (int i = 1; i <= 7; ++i) {
    EXPECT_NEAR(X(i) + X(16 - i), 255.0, 1e-9) << i;
    EXPECT_NEAR(Y(i), Y(16 - i), 1e-9) << i;
  }
}

TEST_F(KaleidoscopeTest, OneAxisMirrorOfAnOpenShapeMirrorsAboutSegment7) {
  SetPoints(kIrregular);
  // An open shape has its axis across the middle of segment 7, so i pairs with 15 - i, down to 7
  // with 8, and no point lies on the axis.
  editor.tables().open_flag[kShape] = 1;
  OneAxisMirror(editor);
  for (int i = 0; i <= 7; ++i) {
    EXPECT_NEAR(X(i) + X(15 - i), 255.0, 1e-9) << i;
    EXPECT_NEAR(Y(i), Y(15 - i), 1e-9) << i;
  }
  EXPECT_LT(X(7), X(8));  // segment 7 points to the right
}

TEST_F(KaleidoscopeTest, EveryConstructionFromSegmentEditEndsInShapeView) {
  void (*const constructions[])(Editor&) = {OneAxisRotate, TwoAxisRotate, OneAxisMirror,
                                            TwoAxisMirror};
  for (auto construction : constructions) {
    // The construction before left a symmetric shape, so each one starts again from the irregular
    // points.
    SetPoints(kIrregular);
    // EditLevelCommand switches between the modes, so starting from ShapeView makes sure that it
    // enters SegmentEdit. The current segment is then moved off 0 to make its reset visible.
    EnterShapeView(editor);
    EditLevelCommand(editor);
    editor.current_segment = 4;
    construction(editor);
    EXPECT_EQ(editor.mode, EditorMode::ShapeView);
    EXPECT_EQ(editor.current_segment, 0);
    EXPECT_EQ(editor.visible_segments, 16);
    ExpectBytesFollowDoubles();
  }
  // From ShapeView the mode stays.
  TwoAxisRotate(editor);
  EXPECT_EQ(editor.mode, EditorMode::ShapeView);
}

}  // namespace
}  // namespace wellory::testing
