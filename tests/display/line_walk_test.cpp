// The line walk checked pixel for pixel against a plain rendering of the
// double-step algorithm, pass by pass with a bounds test per pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "display/line_raster.h"

namespace wellory {
namespace {

// The plain walk, on ends already scaled.

void ReferenceWalk(FrameBuffer& frame, int x1, int y1, int x2, int y2) {
  int dx = std::abs(x2 - x1);
  int dy = std::abs(y2 - y1);
  const int sign_x = x2 - x1 >= 0 ? 1 : -1;
  const int sign_y = y2 - y1 >= 0 ? 1 : -1;
  const int step = sign_x == sign_y ? 1 : -1;

  // u runs along the longer axis; the front end is the one with the smaller u.
  const bool swapped = dy > dx;
  if (swapped) std::swap(dx, dy);
  int uf = swapped ? y1 : x1, vf = swapped ? x1 : y1;
  int ub = swapped ? y2 : x2, vb = swapped ? x2 : y2;
  if (uf > ub) {
    std::swap(uf, ub);
    std::swap(vf, vb);
  }

  const int passes = (dx - 1) / 4;
  const int leftover = (dx - 1) % 4;

  PlotPixel(frame, uf, vf, swapped);
  if (leftover < 0) return;
  PlotPixel(frame, ub, vb, swapped);

  const int incr2 = 4 * dy - 2 * dx;
  // One pass of a pattern: two pixels from the front end and two from the
  // back, the first and second of them first and second steps of v away
  // (pattern 1: 0, 0; pattern 2: 0, 1; pattern 3: 1, 1; pattern 4: 1, 2).
  auto pass = [&](int first, int second) {
    PlotPixel(frame, uf + 1, vf + first * step, swapped);
    PlotPixel(frame, uf + 2, vf + second * step, swapped);
    PlotPixel(frame, ub - 1, vb - first * step, swapped);
    PlotPixel(frame, ub - 2, vb - second * step, swapped);
    vf += second * step;
    vb -= second * step;
  };
  // The one to three pixels left after the passes; back: the steps of the
  // back end's pixel.
  auto rest = [&](int first, int second, int back) {
    PlotPixel(frame, uf + 1, vf + first * step, swapped);
    if (leftover > 1) PlotPixel(frame, uf + 2, vf + second * step, swapped);
    if (leftover > 2) PlotPixel(frame, ub - 1, vb - back * step, swapped);
  };
  // Gentle lines walk patterns 1, 2 and 3; steep ones 4, 2 and 3.
  const bool gentle = incr2 < 0;
  const int c = gentle ? 2 * dy : 2 * (dy - dx);
  const int incr1 = 2 * c;
  int d = gentle ? incr1 - dx : incr1 + dx;
  // Pattern 1 (gentle) or 4 (steep) when d lies past 0; else 2 or 3 by d against c.
  const auto outer = [&] { return gentle ? d < 0 : d > 0; };
  const int outer_first = gentle ? 0 : 1;
  const int outer_second = gentle ? 0 : 2;
  for (int i = 0; i < passes; ++i) {
    if (outer()) {
      pass(outer_first, outer_second);
      d += incr1;
    } else {
      d < c ? pass(0, 1) : pass(1, 1);
      d += incr2;
    }
    uf += 2;
    ub -= 2;
  }
  if (leftover > 0) {
    if (outer()) {
      rest(outer_first, outer_second, outer_first);
    } else if (d < c) {
      rest(0, 1, 0);
    } else {
      rest(1, 1, gentle || d > c ? 1 : 0);
    }
  }
}

// Draws the same lines on two frames, one through DrawLine and one through ReferenceWalk, and
// compares them in batches of 16 rather than after each line.
struct Frames {
  std::unique_ptr<FrameBuffer> tuned = std::make_unique<FrameBuffer>();
  std::unique_ptr<FrameBuffer> plain = std::make_unique<FrameBuffer>();
  int lines_in_batch = 0;
  long compared_lines = 0;

  // Draws a line on both frames; every few lines the frames are compared.
  void Add(double scale, int x1, int y1, int x2, int y2) {
    // Starts at 1 because 0 is the cleared background. The lines of a batch get different colours,
    // so where they cross, the pixel also shows which line came last.
    const int colour = 1 + lines_in_batch % 250;
    Canvas canvas{*tuned, scale};
    DrawLine(canvas, x1, y1, x2, y2, colour);
    // PlotPixel takes its colour from the frame, so it has to be set before the reference walk.
    plain->line_colour = static_cast<std::uint8_t>(colour);
    // ReferenceWalk expects scaled ends. Truncation is towards zero, as in DrawLine: -1 at 0.9
    // becomes 0.
    ReferenceWalk(
        *plain, static_cast<int>(std::trunc(x1 * scale)), static_cast<int>(std::trunc(y1 * scale)),
        static_cast<int>(std::trunc(x2 * scale)), static_cast<int>(std::trunc(y2 * scale)));
    ++compared_lines;
    if (++lines_in_batch == 16) Compare();
  }
  void Compare() {
    lines_in_batch = 0;
    // A difference is reported without stopping the run. The number is that of the batch's last
    // line, so the differing line is among the up to 16 lines before and including it.
    if (std::memcmp(tuned->pixels.data(), plain->pixels.data(), kFrameBytes) != 0) {
      ADD_FAILURE() << "frames differ after line " << compared_lines;
    }
    // Both frames start the next batch empty, so one difference is not reported again by later
    // batches.
    tuned->pixels.fill(0);
    plain->pixels.fill(0);
  }
};

// Every line from a few starts (inside, on and outside each edge and corner)
// to every end in a square around it, each on its own.
TEST(LineWalk, EveryShortLineAroundTheEdgesMatchesThePlainWalk) {
  const int starts[][2] = {{3, 5},     {0, 0},     {519, 649}, {519, 0},  {0, 649},
                           {260, 325}, {-3, 300},  {522, 300}, {260, -4}, {260, 652},
                           {-2, -2},   {521, 651}, {517, 2}};
  auto tuned = std::make_unique<FrameBuffer>();
  auto plain = std::make_unique<FrameBuffer>();
  for (const auto& s : starts) {
    // Every pixel of these lines lies in rows s[1] - 24 .. s[1] + 24.
    const int row0 = std::max(0, s[1] - 24);
    const int row1 = std::min(kFrameHeight - 1, s[1] + 24);
    // Skips a start so far above or below the frame that its band has no rows; the size below
    // would otherwise be computed from a negative count.
    if (row0 > row1) continue;
    const std::size_t offset = static_cast<std::size_t>(row0) * kFrameWidth;
    const std::size_t size = static_cast<std::size_t>(row1 - row0 + 1) * kFrameWidth;
    for (int ex = -24; ex <= 24; ++ex) {
      for (int ey = -24; ey <= 24; ++ey) {
        Canvas canvas{*tuned, 1.0};
        DrawLine(canvas, s[0], s[1], s[0] + ex, s[1] + ey, 9);
        plain->line_colour = 9;
        ReferenceWalk(*plain, s[0], s[1], s[0] + ex, s[1] + ey);
        // The whole frame is compared, so a stray pixel outside the band is caught too.
        ASSERT_EQ(std::memcmp(tuned->pixels.data(), plain->pixels.data(), kFrameBytes), 0)
            << "(" << s[0] << "," << s[1] << ")-(" << s[0] + ex << "," << s[1] + ey << ")";
        // Clearing the band of at most 49 rows is enough, because matching frames hold nothing
        // outside it. A mismatch has already ended the test.
        std::memset(tuned->pixels.data() + offset, 0, size);
        std::memset(plain->pixels.data() + offset, 0, size);
      }
    }
  }
}

// Random lines of every kind at several window scales.
TEST(LineWalk, RandomLinesMatchThePlainWalkAtSeveralScales) {
  // The fixed seed gives the same lines on each run with the same standard library.
  std::mt19937 rng(20261222);
  Frames frames;
  const double scales[] = {1.0, 0.9, 0.5, 0.37, 0.123, 0.999};
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (double scale : scales) {
    for (int i = 0; i < 12000; ++i) {
      int x1, y1, x2, y2;
      switch (i % 6) {
        case 0:  // inside the frame
          x1 = uniform(0, 519), y1 = uniform(0, 649), x2 = uniform(0, 519), y2 = uniform(0, 649);
          break;
        case 1:  // around the frame
          x1 = uniform(-300, 820), y1 = uniform(-300, 950);
          x2 = uniform(-300, 820), y2 = uniform(-300, 950);
          break;
        case 2:  // far ends within the exact range
          x1 = uniform(-32000, 32000), y1 = uniform(-32000, 32000);
          x2 = uniform(-32000, 32000), y2 = uniform(-32000, 32000);
          break;
        case 3: {  // short lines anywhere near the frame
          x1 = uniform(-20, 540), y1 = uniform(-20, 670);
          x2 = x1 + uniform(-12, 12), y2 = y1 + uniform(-12, 12);
          break;
        }
        case 4: {  // near-diagonal and half-slope lines, where ties fall
          x1 = uniform(-100, 620), y1 = uniform(-100, 750);
          // Starting at 1 keeps a - 1 from going negative. For a = 7 the four kinds give b = 7, 3,
          // 6 and 4, close to the slopes 1 and 1/2 where the walk changes pattern or branch.
          const int a = uniform(1, 700);
          const int kind = uniform(0, 3);
          const int b = kind == 0 ? a : kind == 1 ? a / 2 : kind == 2 ? a - 1 : (a + 1) / 2;
          const bool flip = uniform(0, 1) == 1;
          x2 = x1 + (uniform(0, 1) ? 1 : -1) * (flip ? b : a);
          y2 = y1 + (uniform(0, 1) ? 1 : -1) * (flip ? a : b);
          break;
        }
        default:  // one end inside, one far away
          x1 = uniform(0, 519), y1 = uniform(0, 649);
          x2 = uniform(-32000, 32000), y2 = uniform(-32000, 32000);
          break;
      }
      frames.Add(scale, x1, y1, x2, y2);
    }
  }
  // Needed for a last batch of fewer than 16 lines. The present 6 * 12000 lines fill their batches
  // exactly, but another count may not.
  frames.Compare();
}

}  // namespace
}  // namespace wellory
