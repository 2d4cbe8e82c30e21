#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/line_raster.h"

namespace wellory {
namespace {

using Pixel = std::pair<int, int>;  // (column, row)

std::vector<Pixel> SetPixels(const FrameBuffer& frame) {
  std::vector<Pixel> out;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      if (frame.pixels[static_cast<std::size_t>(y * kFrameWidth + x)] != 0) out.push_back({x, y});
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Pixel> Sorted(std::vector<Pixel> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<Pixel> DrawOne(double scale, int x1, int y1, int x2, int y2, int colour = 5) {
  auto frame = std::make_unique<FrameBuffer>();
  Canvas canvas{*frame, scale};
  DrawLine(canvas, x1, y1, x2, y2, colour);
  return SetPixels(*frame);
}

// The smallest non-negative frame coordinate that scales to target.
int FrameCoordFor(int target, double scale) {
  for (int x = 0;; ++x) {
    if (static_cast<int>(std::trunc(x * scale)) == target) return x;
  }
}

// Lines walked by hand from (0, 0) to (a, b); the pixels are given as the row
// at each column 0..a (each of these lines has a >= b, so one per column).
struct HandLine {
  const char* what;
  int a, b;
  std::vector<int> rows;
};

const std::vector<HandLine>& HandLines() {
  static const std::vector<HandLine> lines = {
      // dx 9, dy 2, D -1: pattern 1, then D 7 >= c 4: pattern 3.
      {"gentle patterns 1 and 3", 9, 2, {0, 0, 0, 1, 1, 1, 1, 2, 2, 2}},
      // dx 5, dy 2, D 3 in [0, c 4): pattern 2.
      {"gentle pattern 2", 5, 2, {0, 0, 1, 1, 2, 2}},
      // dx 6: one pass (pattern 2), D -2, leftover 1 with pattern 1.
      {"gentle leftover 1", 6, 2, {0, 0, 1, 1, 1, 2, 2}},
      // dx 7: one pass (pattern 2), D -5, leftover 2 with pattern 1.
      {"gentle leftover 2", 7, 2, {0, 0, 1, 1, 1, 1, 2, 2}},
      // dx 8: pattern 2, D -8, leftover 3 with pattern 1: third pixel (ub-1, vb).
      {"gentle leftover 3 pattern 1", 8, 2, {0, 0, 1, 1, 1, 1, 1, 2, 2}},
      // dx 8, dy 1: pattern 1, D 0, leftover 3 with pattern 2: third (ub-1, vb).
      {"gentle leftover 3 pattern 2", 8, 1, {0, 0, 0, 0, 1, 1, 1, 1, 1}},
      // dx 12, dy 4: patterns 2, 1, D 12 >= 8: leftover 3 with pattern 3,
      // third pixel (ub-1, vb-step).
      {"gentle leftover 3 pattern 3", 12, 4, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4}},
      // dx 9, dy 7: D 1 > 0 pattern 4, D -7 < c -4 pattern 2.
      {"steep patterns 4 and 2", 9, 7, {0, 1, 2, 2, 3, 4, 5, 5, 6, 7}},
      // dx 9, dy 6: D -3 in [c -6, 0] pattern 3, then D 3 pattern 4.
      {"steep patterns 3 and 4", 9, 6, {0, 1, 1, 2, 3, 3, 4, 5, 5, 6}},
      // dx 6, dy 4: pattern 3, D 2, leftover 1 with pattern 4.
      {"steep leftover 1", 6, 4, {0, 1, 1, 2, 3, 3, 4}},
      // dx 7, dy 5: pattern 3, D 5, leftover 2 with pattern 4.
      {"steep leftover 2", 7, 5, {0, 1, 1, 2, 3, 4, 4, 5}},
      // dx 12, dy 10: patterns 4, 3, D 12: leftover 3 with pattern 4, third
      // pixel (ub-1, vb-step).
      {"steep leftover 3 pattern 4", 12, 10, {0, 1, 2, 3, 3, 4, 5, 6, 7, 7, 8, 9, 10}},
      // dx 12, dy 8: patterns 3, 4, D -12 < c -8: leftover 3 with pattern 2,
      // third pixel (ub-1, vb).
      {"steep leftover 3 pattern 2", 12, 8, {0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8}},
      // dx 8, dy 5: pattern 3, D 0 > c -6: leftover 3 with pattern 3, third
      // pixel (ub-1, vb-step).
      {"steep leftover 3 pattern 3, D > c", 8, 5, {0, 1, 1, 2, 2, 3, 4, 4, 5}},
      // dx 8, dy 4: pattern 3 with D = c -8 stays -8: leftover 3 with pattern
      // 3 and D <= c, third pixel (ub-1, vb): three pixels in row 3.
      {"steep leftover 3 pattern 3, D <= c", 8, 4, {0, 1, 1, 2, 2, 3, 3, 3, 4}},
  };
  return lines;
}

std::vector<Pixel> Expected(const HandLine& line, int ox, int oy) {
  std::vector<Pixel> out;
  for (int m = 0; m <= line.a; ++m) out.push_back({ox + m, oy + line.rows[m]});
  return Sorted(out);
}

TEST(DrawLine, HandWalkedLinesAtFullScale) {
  for (const HandLine& line : HandLines()) {
    SCOPED_TRACE(line.what);
    ASSERT_EQ(line.rows.size(), static_cast<std::size_t>(line.a + 1));
    EXPECT_EQ(DrawOne(1.0, 10, 20, 10 + line.a, 20 + line.b), Expected(line, 10, 20));
    // The ends given the other way round set the same pixels.
    EXPECT_EQ(DrawOne(1.0, 10 + line.a, 20 + line.b, 10, 20), Expected(line, 10, 20));
  }
}

TEST(DrawLine, HandWalkedLinesAtScaledWindows) {
  for (double scale : {0.9, 0.5}) {
    for (const HandLine& line : HandLines()) {
      SCOPED_TRACE(line.what);
      SCOPED_TRACE(scale);
      const int x1 = FrameCoordFor(100, scale);
      const int y1 = FrameCoordFor(200, scale);
      const int x2 = FrameCoordFor(100 + line.a, scale);
      const int y2 = FrameCoordFor(200 + line.b, scale);
      EXPECT_EQ(DrawOne(scale, x1, y1, x2, y2), Expected(line, 100, 200));
    }
  }
  // At 0.9, -1 scales to -0.9 and truncates to 0; 12.6 and 8.1 to 12 and 8.
  EXPECT_EQ(DrawOne(0.9, -1, -1, 14, 9), Expected(HandLines()[12], 0, 0));
}

// The same walk with the axes exchanged (dy > dx) and the minor axis running
// the other way (step -1).
TEST(DrawLine, SteepAndFallingLinesMirrorTheWalk) {
  const HandLine& line = HandLines()[12];  // 12 by 8, leftover 3 pattern 2
  std::vector<Pixel> transposed;
  std::vector<Pixel> falling;
  for (int m = 0; m <= line.a; ++m) {
    transposed.push_back({30 + line.rows[m], 40 + m});
    falling.push_back({30 + m, 40 + line.b - line.rows[m]});
  }
  EXPECT_EQ(DrawOne(1.0, 30, 40, 30 + line.b, 40 + line.a), Sorted(transposed));
  EXPECT_EQ(DrawOne(1.0, 30, 40 + line.b, 30 + line.a, 40), Sorted(falling));
  EXPECT_EQ(DrawOne(1.0, 30 + line.a, 40, 30, 40 + line.b), Sorted(falling));
}

// With the leftover pixel at the backward end the walk is not mirror
// symmetric: the line walked from its other end rounds the other way.
TEST(DrawLine, LeftoverTieDependsOnWhichEndIsForward) {
  // (0,0)-(8,4) rounds the ties at columns 1, 3, 5 up and at 7 down.
  // Mirrored left-right it is walked from (100-8, 4): the forward end.
  std::vector<Pixel> expected;
  const int rows_from_left[] = {4, 3, 3, 2, 2, 1, 1, 1, 0};
  for (int m = 0; m <= 8; ++m) expected.push_back({92 + m, rows_from_left[m]});
  EXPECT_EQ(DrawOne(1.0, 100, 0, 92, 4), Sorted(expected));
}

TEST(DrawLine, StraightAndDiagonalRuns) {
  std::vector<Pixel> horizontal, vertical, diagonal;
  for (int i = 0; i <= 13; ++i) {
    horizontal.push_back({5 + i, 7});
    vertical.push_back({7, 5 + i});
    diagonal.push_back({5 + i, 18 - i});
  }
  EXPECT_EQ(DrawOne(1.0, 18, 7, 5, 7), Sorted(horizontal));
  EXPECT_EQ(DrawOne(1.0, 7, 5, 7, 18), Sorted(vertical));
  EXPECT_EQ(DrawOne(1.0, 5, 18, 18, 5), Sorted(diagonal));
}

TEST(DrawLine, ShortLines) {
  EXPECT_EQ(DrawOne(1.0, 3, 4, 3, 4), (std::vector<Pixel>{{3, 4}}));
  // Both ends scale to (1, 2) at 0.5.
  EXPECT_EQ(DrawOne(0.5, 2, 4, 3, 5), (std::vector<Pixel>{{1, 2}}));
  EXPECT_EQ(DrawOne(1.0, 3, 4, 4, 5), (std::vector<Pixel>{{3, 4}, {4, 5}}));
  EXPECT_EQ(DrawOne(1.0, 4, 4, 3, 4), (std::vector<Pixel>{{3, 4}, {4, 4}}));
  EXPECT_EQ(DrawOne(1.0, 3, 5, 3, 4), (std::vector<Pixel>{{3, 4}, {3, 5}}));
}

TEST(DrawLine, EndsAtMinusOneAndMinusTwoAtNineTenths) {
  // -1 * 0.9 truncates to 0 and is drawn; -2 * 0.9 truncates to -1 and is not.
  EXPECT_EQ(DrawOne(0.9, -1, 0, -1, 0), (std::vector<Pixel>{{0, 0}}));
  EXPECT_EQ(DrawOne(0.9, -2, 0, -2, 0), std::vector<Pixel>{});
  EXPECT_EQ(DrawOne(0.9, -2, 5, 3, 5), (std::vector<Pixel>{{0, 4}, {1, 4}, {2, 4}}));
}

TEST(DrawLine, LinesToTheFarEdgeLoseTheirLastPixel) {
  std::vector<Pixel> row171;
  for (int x = 0; x < kFrameWidth; ++x) row171.push_back({x, 171});
  EXPECT_EQ(DrawOne(1.0, 0, 171, 520, 171), row171);
  std::vector<Pixel> column48;
  for (int y = 0; y < kFrameHeight; ++y) column48.push_back({48, y});
  EXPECT_EQ(DrawOne(1.0, 48, 0, 48, 650), column48);
}

TEST(DrawLine, LinesOutsideTheFrameChangeNothing) {
  const int cases[][4] = {{-10, -10, -1, -50},
                          {520, 0, 600, 649},
                          {0, 650, 519, 700},
                          {-5, 300, -5, 400},
                          {-100, 10, 10, -100}};
  for (const auto& c : cases) EXPECT_TRUE(DrawOne(1.0, c[0], c[1], c[2], c[3]).empty());
}

TEST(DrawLine, EveryPixelGetsTheLowByteOfTheColour) {
  auto frame = std::make_unique<FrameBuffer>();
  Canvas canvas{*frame, 1.0};
  DrawLine(canvas, 0, 0, 37, 11, 256 + 38);
  int count = 0;
  for (std::uint8_t p : frame->pixels) {
    if (p == 0) continue;
    EXPECT_EQ(p, 38);
    ++count;
  }
  EXPECT_EQ(count, 38);
  EXPECT_EQ(frame->line_colour, 38);
}

TEST(DrawLine, LaterLinesOverwriteEarlierOnes) {
  auto frame = std::make_unique<FrameBuffer>();
  Canvas canvas{*frame, 1.0};
  DrawLine(canvas, 0, 0, 10, 0, 7);
  DrawLine(canvas, 5, 0, 5, 10, 9);
  EXPECT_EQ(frame->pixels[4], 7);
  EXPECT_EQ(frame->pixels[5], 9);
}

// Far ends and odd scales draw something defined and finish: a line running
// across the frame between huge ends still crosses it.
TEST(DrawLine, HugeEndsAndOddScalesAreSafe) {
  const int big = std::numeric_limits<int>::max();
  const int small = std::numeric_limits<int>::min();
  auto across = DrawOne(1.0, small, 300, big, 300);
  EXPECT_EQ(across.size(), static_cast<std::size_t>(kFrameWidth));
  EXPECT_FALSE(DrawOne(1.0, small, small, big, big).empty());
  EXPECT_TRUE(DrawOne(1.0, big, big, big, small).empty());
  // A long vertical line whose ends are beyond the exact range.
  auto down = DrawOne(1.0, 260, -1000000, 260, 1000000);
  EXPECT_EQ(down.size(), static_cast<std::size_t>(kFrameHeight));
  EXPECT_TRUE(DrawOne(std::nan(""), 1, 1, 10, 10).empty());
  // 0 * inf is NaN, so that end is undefined and the line is dropped.
  EXPECT_TRUE(DrawOne(std::numeric_limits<double>::infinity(), 0, 0, 10, 10).empty());
  EXPECT_EQ(DrawOne(0.0, 100, 100, 200, 200), (std::vector<Pixel>{{0, 0}}));
  EXPECT_EQ(DrawOne(1e300, -1, 5, 1, 5).size(), 0u);
}

TEST(PlotPixel, BoundsAndSwap) {
  auto frame = std::make_unique<FrameBuffer>();
  frame->line_colour = 9;
  PlotPixel(*frame, 519, 649, false);
  PlotPixel(*frame, 649, 519, true);
  PlotPixel(*frame, 520, 0, false);
  PlotPixel(*frame, 0, 650, false);
  PlotPixel(*frame, -1, 0, true);
  PlotPixel(*frame, 3, 1, true);  // row 3, column 1
  EXPECT_EQ(SetPixels(*frame), (std::vector<Pixel>{{1, 3}, {519, 649}}));
}

}  // namespace
}  // namespace wellory
