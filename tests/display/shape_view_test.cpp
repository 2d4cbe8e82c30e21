/*
 * Draws shape 3 into a frame buffer and checks the picture by reading pixels back as colour
 * numbers. An expected line is projected alone into a scratch buffer to learn which pixels it
 * covers, and those positions are then looked up in the frame that DrawShape filled. The display
 * switches, segment counts and tables live in the shared editor, so a test sets them first, then
 * draws, and clears the frame before drawing again. Where lines overlap the later one wins, so
 * several expectations depend on drawing order. Projection parameters and claw corners are also
 * checked directly as numbers.
 */
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "display/display_fixtures.h"
#include "display/shape_view.h"

namespace wellory::testing {
namespace {

class ShapeViewTest : public ::testing::Test, public EditorFixture {
 protected:
  void SetUp() override {
    MakeCircle(3, 100);
    editor->mode = EditorMode::ShapeView;
  }
  FrameBuffer& frame() { return editor->frame; }

  // The view coordinates of point p of shape 3, from its bytes.
  std::pair<int, int> View(int p) const {
    const ShapeTables& t = editor->tables();
    // The y terms reduce to y_origin - y - 1, so a larger byte gives a smaller view y. With byte
    // 28 and origin 129: 227 + 129 - 256 = 100.
    return {t.x_bytes[3][p] - 128, (255 - t.y_bytes[3][p]) + t.y_origin[3] - 256};
  }
  // Pixels of a projected line in shape 3's view, drawn alone.
  std::vector<Pixel> Projected(std::pair<int, int> a, std::pair<int, int> b) const {
    auto scratch = std::make_unique<FrameBuffer>();
    // The scratch canvas takes the editor's own scale, so the positions found here match those in
    // the real frame. The projection is rebuilt from the current tables, so change the tables
    // before calling this.
    Canvas canvas{*scratch, editor->window_scale};
    ProjectLine(canvas, ViewProjection(editor->tables(), 3), a.first, a.second, b.first, b.second,
                1);
    return SetPixels(*scratch);
  }
  // Colours of the middle half of a line's pixels in the drawn view.
  std::vector<int> MiddleColours(const std::vector<Pixel>& line) const {
    std::vector<int> out;
    // The ends are left out because neighbouring lines meet there and overwrite each other. A line
    // of 40 pixels gives indices 10 to 29; an empty line gives an empty list.
    for (std::size_t i = line.size() / 4; i < line.size() * 3 / 4; ++i) {
      out.push_back(At(editor->frame, line[i].first, line[i].second));
    }
    return out;
  }
  // Far end of a depth line and corner of the far rim. Integer division drops the fraction towards
  // zero, so -100 becomes -12.
  static std::pair<int, int> Eighth(std::pair<int, int> p) { return {p.first / 8, p.second / 8}; }
};

TEST_F(ShapeViewTest, BoundingBoxCornersAndVanishingCentre) {
  editor->show_safe_frame = false;
  editor->show_claw = false;
  editor->visible_segments = 0;
  DrawShape(3);
  const std::vector<Pixel> border = Outline(18, 23, 499, 623);
  // With everything else off, the set pixels must be exactly the outline. The count after it then
  // proves that all of them have colour 116.
  EXPECT_EQ(SetPixels(frame()), border);
  EXPECT_EQ(CountColour(frame(), 116), static_cast<int>(border.size()));

  auto scratch = std::make_unique<FrameBuffer>();
  Canvas canvas{*scratch, 1.0};
  // A line of no length leaves one pixel, which shows where view point (0, 0) lands: the middle of
  // the 520 by 650 frame.
  ProjectLine(canvas, ViewProjection(editor->tables(), 3), 0, 0, 0, 0, 7);
  EXPECT_EQ(SetPixels(*scratch), (std::vector<Pixel>{{260, 325}}));
}

TEST_F(ShapeViewTest, ViewParametersFromTheTables) {
  ShapeTables& t = editor->tables();
  const struct {
    int level_scale;
    double k;
  } ks[] = {{0, 0.642}, {1, 0.684}, {10, 1.062}, {255, 11.352}};
  for (const auto& c : ks) {
    t.level_scale[3] = static_cast<std::uint8_t>(c.level_scale);
    // The expected divisors follow 0.642 + 0.042 * level_scale: 10 gives 0.642 + 0.42 = 1.062.
    EXPECT_NEAR(ViewProjection(t, 3).perspective_divisor, c.k, 1e-12);
  }
  const struct {
    int lo, hi, t;
  } ts[] = {{255, 0, 47}, {0, 0xFF, -48}, {128, 0xFF, -24}, {255, 0xFF, -1}, {0, 1, 48}};
  for (const auto& c : ts) {
    t.eye_y_lo[3] = static_cast<std::uint8_t>(c.lo);
    t.eye_y_hi[3] = static_cast<std::uint8_t>(c.hi);
    // The two bytes act as one signed 16-bit number, and the expected offset is 3/16 of it rounded
    // down. 0x00FF is 255, giving 47.8 and so 47; 0xFFFF is -1, giving -0.19 and so -1.
    EXPECT_EQ(ViewProjection(t, 3).eye_offset, c.t) << c.lo << " " << c.hi;
  }
  // The centre moves to trunc(325 - 2.5 t): t = -24 puts it at row 385.
  t.level_scale[3] = 10;
  t.eye_y_lo[3] = 128;
  t.eye_y_hi[3] = 0xFF;
  auto scratch = std::make_unique<FrameBuffer>();
  Canvas canvas{*scratch, 1.0};
  ProjectLine(canvas, ViewProjection(t, 3), 0, 0, 0, 0, 7);
  EXPECT_EQ(SetPixels(*scratch), (std::vector<Pixel>{{260, 385}}));
}

TEST(Claw, Corners) {
  // For a segment of length 10 the apex sits halfway along and a quarter of the length to one
  // side, (5, 2.5), cut to (5, 2). The other corners sit at one and three quarters, an eighth to
  // the other side: (2.5, -1.25) becomes (2, -1). A segment of no length collapses to its point.
  const struct {
    int f, g, h, l;
    ClawPoints expected;
  } cases[] = {
      {0, 0, 10, 0, {5, 2, 2, -1, 7, -1}},
      // cos of the quarter turn is just below 0, so 2 and 6 fall to 1 and 5.
      {0, 0, 8, 0, {4, 2, 1, -1, 5, -1}},
      {0, 0, 0, 10, {-2, 5, 1, 2, 1, 7}},
      {3, 4, 3, 4, {3, 4, 3, 4, 3, 4}},
  };
  for (const auto& c : cases) {
    const ClawPoints got = ComputeClaw(c.f, c.g, c.h, c.l);
    SCOPED_TRACE(::testing::Message() << c.f << "," << c.g << " " << c.h << "," << c.l);
    EXPECT_EQ(got.ax, c.expected.ax);
    EXPECT_EQ(got.ay, c.expected.ay);
    EXPECT_EQ(got.k1x, c.expected.k1x);
    EXPECT_EQ(got.k1y, c.expected.k1y);
    EXPECT_EQ(got.k2x, c.expected.k2x);
    EXPECT_EQ(got.k2y, c.expected.k2y);
  }
}

TEST_F(ShapeViewTest, ClawIsDrawnOnTheCurrentSegmentUnderItsLines) {
  editor->show_safe_frame = false;
  editor->show_bounding_box = false;
  DrawShape(3);
  const auto p = View(0);
  const auto q = View(1);
  const ClawPoints c = ComputeClaw(p.first, p.second, q.first, q.second);
  const auto apex_line = Projected(p, {c.ax, c.ay});
  EXPECT_EQ(MiddleColours(apex_line), std::vector<int>(MiddleColours(apex_line).size(), 111));
  // The near rim is drawn after the claw and wins at P.
  const auto rim = Projected(p, q);
  EXPECT_EQ(At(frame(), rim.back().first, rim.back().second), 63);

  ClearFrame(frame());
  editor->show_claw = false;
  DrawShape(3);
  // With the claw off no 111 is left, so in ShapeView that colour comes from the claw alone.
  EXPECT_EQ(CountColour(frame(), 111), 0);
}

TEST_F(ShapeViewTest, DepthLineAtPointZeroEndsDimInAClosedShapeAndBrightInAnOpenOne) {
  editor->show_claw = false;
  DrawShape(3);
  // A segment draws a bright depth line at its start and a dim one at its end. Point 0 starts
  // segment 0 and ends segment 15, so the dim line comes last unless the shape is open and segment
  // 15 is skipped.
  const auto depth0 = Projected(View(0), Eighth(View(0)));
  // Guards the comparisons below, which would hold trivially for two empty lists.
  ASSERT_GT(depth0.size(), 20u);
  const auto middle = MiddleColours(depth0);
  EXPECT_EQ(middle, std::vector<int>(middle.size(), 58));

  ClearFrame(frame());
  editor->tables().open_flag[3] = 1;
  DrawShape(3);
  EXPECT_EQ(MiddleColours(depth0), std::vector<int>(middle.size(), 63));
}

TEST_F(ShapeViewTest, OpenShapeNeverDrawsTheClosingSegment) {
  editor->show_claw = false;
  const auto closing = Projected(View(15), View(0));
  DrawShape(3);
  const auto closed = MiddleColours(closing);
  EXPECT_EQ(closed, std::vector<int>(closed.size(), 63));

  ClearFrame(frame());
  editor->tables().open_flag[3] = 1;
  DrawShape(3);
  // Colour 0 is the cleared background, so nothing was drawn along the closing segment.
  EXPECT_EQ(MiddleColours(closing), std::vector<int>(closed.size(), 0));
  // The depth line at point 15 (drawn by segment 14) is still there.
  const auto depth15 = MiddleColours(Projected(View(15), Eighth(View(15))));
  EXPECT_EQ(depth15, std::vector<int>(depth15.size(), 58));
}

TEST_F(ShapeViewTest, SegmentEditColoursAndTheCurrentDepthLine) {
  editor->mode = EditorMode::SegmentEdit;
  editor->current_segment = 3;
  editor->show_claw = false;
  DrawShape(3);
  const auto rim3 = MiddleColours(Projected(View(3), View(4)));
  EXPECT_EQ(rim3, std::vector<int>(rim3.size(), 111));
  const auto rim5 = MiddleColours(Projected(View(5), View(6)));
  EXPECT_EQ(rim5, std::vector<int>(rim5.size(), 31));
  const auto far5 = Projected(Eighth(View(5)), Eighth(View(6)));
  // The far rim is an eighth of the size and its lines are short, so one pixel in the middle is
  // tested.
  EXPECT_EQ(At(frame(), far5[far5.size() / 2].first, far5[far5.size() / 2].second), 26);
  // Segment 2 drew a dim depth line at point 3; segment 3's bright one wins.
  const auto depth3 = MiddleColours(Projected(View(3), Eighth(View(3))));
  EXPECT_EQ(depth3, std::vector<int>(depth3.size(), 111));
  // Point 0's bright depth line is drawn over by segment 15's dim one.
  const auto depth0 = MiddleColours(Projected(View(0), Eighth(View(0))));
  EXPECT_EQ(depth0, std::vector<int>(depth0.size(), 26));
}

TEST_F(ShapeViewTest, VisibleSegmentsLimitWhatIsDrawn) {
  editor->visible_segments = 0;
  DrawShape(3);
  // The claw is still switched on here, yet only the safe frame (38) and the bounding box (116)
  // may appear: with no segment drawn there is no claw either.
  for (int colour = 1; colour < 256; ++colour) {
    if (colour != 38 && colour != 116) {
      EXPECT_EQ(CountColour(frame(), colour), 0) << colour;
    }
  }
  EXPECT_GT(CountColour(frame(), 38), 0);
  EXPECT_GT(CountColour(frame(), 116), 0);

  // One segment visible: only segment 0's lines and its claw.
  ClearFrame(frame());
  editor->mode = EditorMode::SegmentEdit;
  editor->visible_segments = 1;
  editor->show_safe_frame = false;
  editor->show_bounding_box = false;
  DrawShape(3);
  for (int colour = 1; colour < 256; ++colour) {
    if (colour != 106 && colour != 111) {
      EXPECT_EQ(CountColour(frame(), colour), 0) << colour;
    }
  }
  // A current segment at or past the drawn ones has no claw.
  ClearFrame(frame());
  editor->mode = EditorMode::ShapeView;
  editor->visible_segments = 16;
  editor->tables().open_flag[3] = 1;
  // An open shape draws segments 0 to 14 even when 16 are visible, so 15 is just past the last
  // one.
  editor->current_segment = 15;
  DrawShape(3);
  EXPECT_EQ(CountColour(frame(), 111), 0);
}

TEST_F(ShapeViewTest, FlatViewDrawsOnlyTheNearRimInAlternatingShades) {
  editor->flat_view = true;
  editor->show_claw = false;
  DrawShape(3);
  const auto rim0 = MiddleColours(Projected(View(0), View(1)));
  const auto rim1 = MiddleColours(Projected(View(1), View(2)));
  EXPECT_EQ(rim0, std::vector<int>(rim0.size(), 58));
  EXPECT_EQ(rim1, std::vector<int>(rim1.size(), 63));
  // Nothing near the vanishing centre: no far rim, no depth lines.
  for (int y = 325 - 40; y <= 325 + 40; ++y) {
    for (int x = 260 - 40; x <= 260 + 40; ++x) ASSERT_EQ(At(frame(), x, y), 0) << x << "," << y;
  }
  EXPECT_GT(CountColour(frame(), 38), 0);
  EXPECT_GT(CountColour(frame(), 116), 0);
}

TEST_F(ShapeViewTest, SafeFrameLinesInFrameCoordinates) {
  editor->show_bounding_box = false;
  editor->visible_segments = 0;
  DrawShape(3);
  for (int x = 0; x < kFrameWidth; ++x) {
    EXPECT_EQ(At(frame(), x, 171), 38);
    EXPECT_EQ(At(frame(), x, 542), 38);
  }
  for (int y = 0; y < kFrameHeight; ++y) {
    EXPECT_EQ(At(frame(), 48, y), 38);
    EXPECT_EQ(At(frame(), 472, y), 38);
  }
  // The two rows and two columns cross at four pixels, which the sum counts twice: 1040 + 1300 - 4
  // = 2336.
  EXPECT_EQ(CountColour(frame(), 38), 2 * 520 + 2 * 650 - 4);
}

TEST_F(ShapeViewTest, AccurateValuesRoundTheDoubles) {
  // Doubles 0.6 above the bytes round to the next byte up in x; y is flipped
  // before rounding, so 0.6 above rounds to one less of 255 - y.
  ShapeTables& t = editor->tables();
  for (int p = 0; p < kPointCount; ++p) {
    // For a byte of 100, x 100.6 rounds to 101, and y gives 255 - 100.6 = 154.4, which rounds to
    // 154 = 255 - 101. Adding one to both bytes must therefore give the same picture.
    editor->data.coords.shape_x[3][p] = t.x_bytes[3][p] + 0.6;
    editor->data.coords.shape_y[3][p] = t.y_bytes[3][p] + 0.6;
  }
  editor->use_rom_values = false;
  DrawShape(3);
  const auto accurate = editor->frame.pixels;

  ClearFrame(frame());
  for (int p = 0; p < kPointCount; ++p) {
    ++t.x_bytes[3][p];
    ++t.y_bytes[3][p];
  }
  editor->use_rom_values = true;
  DrawShape(3);
  // Compared inside EXPECT_TRUE so that a failure does not print two whole frame buffers.
  EXPECT_TRUE(accurate == editor->frame.pixels);

  // The ROM view ignores the doubles.
  ClearFrame(frame());
  for (int p = 0; p < kPointCount; ++p) editor->data.coords.shape_x[3][p] = 400;
  DrawShape(3);
  EXPECT_TRUE(accurate == editor->frame.pixels);
}

TEST_F(ShapeViewTest, AccurateValuesOutsideTheBoxAndNonFiniteOnesAreDrawnSafely) {
  editor->use_rom_values = false;
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {std::nan(""), inf, -inf, 1e300, -1e300, 300.0, -40.0, 2e9};
  for (int p = 0; p < kPointCount; ++p) {
    editor->data.coords.shape_x[3][p] = values[p % 8];
    // The shift by 3 pairs each x value with a different y value, so a point mixes two kinds:
    // point 0 has NaN with 1e300, point 5 has 300 with NaN.
    editor->data.coords.shape_y[3][p] = values[(p + 3) % 8];
  }
  for (bool flat : {false, true}) {
    editor->flat_view = flat;
    ClearFrame(frame());
    DrawShape(3);
    EXPECT_GT(CountColour(frame(), 116), 0);
  }
  // A point at x = 300 lies right of the bounding box (column 499).
  MakeCircle(3, 100);
  editor->use_rom_values = false;
  editor->flat_view = false;
  editor->show_safe_frame = false;
  editor->data.coords.shape_x[3][0] = 300;
  editor->data.coords.shape_y[3][0] = 128;
  ClearFrame(frame());
  DrawShape(3);
  bool beyond = false;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 500; x < kFrameWidth; ++x) beyond = beyond || At(frame(), x, y) != 0;
  }
  EXPECT_TRUE(beyond);
}

TEST_F(ShapeViewTest, HalfScaleWindowDrawsInTheTopLeft) {
  editor->window_scale = 0.5;
  DrawShape(3);
  for (const Pixel& p : SetPixels(frame())) {
    // Half of 520 by 650 is 260 by 325; the frame buffer keeps its full size and the rest of it
    // stays empty.
    ASSERT_LE(p.first, 260);
    ASSERT_LE(p.second, 325);
  }
  EXPECT_EQ(At(frame(), 9, 11), 116);  // the corner (18, 23) halved
}

}  // namespace
}  // namespace wellory::testing
