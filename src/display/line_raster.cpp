#include "display/line_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace wellory {

namespace {

// Scaled ends inside this range are walked exactly as they are. Longer lines
// are first cut down to it, so no line walks more than 65536 steps.
constexpr double kWalkMin = -32768.0;
constexpr double kWalkMax = 32767.0;

// trunc(value * scale). False when the product is NaN; infinities and huge
// values are pinned far outside the walk range.
bool ScaleEnd(int value, double scale, double& out) {
  const double p = static_cast<double>(value) * scale;
  if (!(p == p)) return false;  // NaN
  const double pinned = p < -4.0e9 ? -4.0e9 : (p > 4.0e9 ? 4.0e9 : p);
  out = static_cast<double>(static_cast<std::int64_t>(pinned));  // truncates toward zero
  return true;
}

bool InWalkRange(double v) {
  return v >= kWalkMin && v <= kWalkMax;
}

// Cuts the segment to the walk range (Liang-Barsky). False when nothing of
// it lies inside. The cut ends are rounded to the nearest integer.
bool ClipToWalkRange(double& x1, double& y1, double& x2, double& y2) {
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - kWalkMin, kWalkMax - x1, y1 - kWalkMin, kWalkMax - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  const double ax = x1 + t0 * dx;
  const double ay = y1 + t0 * dy;
  const double bx = x1 + t1 * dx;
  const double by = y1 + t1 * dy;
  auto pin = [](double v) { return std::fmax(kWalkMin, std::fmin(kWalkMax, std::floor(v + 0.5))); };
  x1 = pin(ax);
  y1 = pin(ay);
  x2 = pin(bx);
  y2 = pin(by);
  return true;
}

// The symmetric double-step walk, computed without walking what lies outside
// the frame.
//
// The walk plots one pixel per major-axis position. Counting m from either
// end, the minor offset of the pixel m positions from that end is V(m) =
// floor((2 dy m + dx) / (2 dx)): the nearest position with ties rounded away
// from the end. In the steep case (4 dy >= 2 dx) the second pixel of each
// pass (m even) rounds ties back toward the end instead: floor((2 dy m + dx
// - 1) / (2 dx)). The forward end, the one with the smaller major
// coordinate, is walked from m = 0 to Mf and the backward end from 0 to Mb;
// the walk's last pixel, when (dx - 1) mod 4 is 3, is a backward one, and in
// the steep case rounds its tie back as well. Both halves are drawn as runs
// of pixels in that closed form, clipped to the frame first, so the pixels
// are the walk's own and every pixel written is inside the frame.
struct WalkShape {
  int dx = 0;  // major-axis length, >= 1
  int dy = 0;  // minor-axis length, >= 1
  bool steep = false;
  int umax = 0;     // last major-axis position inside the frame
  int vmax = 0;     // last minor-axis position inside the frame
  int u_index = 0;  // frame index step of one unit along u
  int v_index = 0;  // frame index step of one unit along v
};

// V(m), in 64 bits: 2 dy m reaches 2^33 on the longest lines.
std::int64_t MinorOffset(const WalkShape& w, std::int64_t m, bool round_back) {
  std::int64_t num = 2 * w.dy * m + w.dx;
  if (round_back) num -= 1;
  if (num <= INT32_MAX) return static_cast<std::int32_t>(num) / (2 * w.dx);
  return num / (2 * static_cast<std::int64_t>(w.dx));
}

bool RoundsBack(const WalkShape& w, std::int64_t m) {
  return w.steep && m % 2 == 0;
}

// The smallest m >= 0 with V(m) >= k, for k >= 1.
std::int64_t FirstReaching(const WalkShape& w, std::int64_t k) {
  const std::int64_t num = 2 * w.dx * k - w.dx;
  const std::int64_t den = 2 * static_cast<std::int64_t>(w.dy);
  std::int64_t m = (num + den - 1) / den;
  if (MinorOffset(w, m, RoundsBack(w, m)) < k) ++m;
  return m;
}

// Pixels m = first..last of one half, all known to be inside the frame.
template <bool kSteep>
void RunPixels(std::uint8_t* pixels, std::uint8_t colour, const WalkShape& w, int u0, int v0,
               int du, int dv, int first, int last) {
  int v = 0;
  int r = w.dx;
  if (first > 0) {
    v = static_cast<int>(MinorOffset(w, first, kSteep && first % 2 == 0));
    r = static_cast<int>(2 * w.dy * static_cast<std::int64_t>(first) + w.dx -
                         2 * static_cast<std::int64_t>(w.dx) * v);
  }
  std::ptrdiff_t index = static_cast<std::ptrdiff_t>(u0 + du * first) * w.u_index +
                         static_cast<std::ptrdiff_t>(v0 + dv * v) * w.v_index;
  const std::ptrdiff_t step_u = du * w.u_index;
  const std::ptrdiff_t step_v = dv * w.v_index;
  const int two_dy = 2 * w.dy;
  const int four_dy = 4 * w.dy;
  const int two_dx = 2 * w.dx;
  const int four_dx = 4 * w.dx;
  // r = 2 dy m + dx - 2 dx V(m). Two positions at a time: the second pixel
  // and the new r depend only on r + 4 dy, the first on r + 2 dy, so the
  // chain from one pair to the next is one add and one select.
  int m = first;
  if (kSteep) {
    // Moving to an odd m a tie steps away from the end; to an even m it stays.
    if (m % 2 == 1 && m <= last) {
      pixels[index] = colour;
      r += two_dy;
      const bool bump = r > two_dx;
      r -= bump ? two_dx : 0;
      index += step_u + (bump ? step_v : 0);
      ++m;
    }
    // From an even m the pair steps once or twice.
    for (; m + 2 <= last; m += 2) {
      pixels[index] = colour;
      const int r2 = r + four_dy;
      const bool twice = r2 > four_dx;
      pixels[index + step_u + (r + two_dy >= two_dx ? step_v : 0)] = colour;
      r = r2 - (twice ? four_dx : two_dx);
      index += 2 * step_u + step_v + (twice ? step_v : 0);
    }
    if (m < last) {
      pixels[index] = colour;
      index += step_u + (r + two_dy >= two_dx ? step_v : 0);
      ++m;
    }
    if (m == last) pixels[index] = colour;
  } else {
    // The pair steps at most once.
    for (; m + 2 <= last; m += 2) {
      pixels[index] = colour;
      const int r2 = r + four_dy;
      const bool once = r2 >= two_dx;
      pixels[index + step_u + (r + two_dy >= two_dx ? step_v : 0)] = colour;
      r = r2 - (once ? two_dx : 0);
      index += 2 * step_u + (once ? step_v : 0);
    }
    if (m < last) {
      pixels[index] = colour;
      index += step_u + (r + two_dy >= two_dx ? step_v : 0);
      ++m;
    }
    if (m == last) pixels[index] = colour;
  }
}

// One half of a line that reaches outside the frame: pixels (u0 + du m,
// v0 + dv V(m)) for m = 0..count-1, clipped to the frame.
void RunHalf(std::uint8_t* pixels, std::uint8_t colour, const WalkShape& w, int u0, int v0, int du,
             int dv, int count) {
  if (count <= 0) return;
  std::int64_t first = 0;
  std::int64_t last = count - 1;
  if (du > 0) {
    first = std::max<std::int64_t>(first, -u0);
    last = std::min<std::int64_t>(last, w.umax - u0);
  } else {
    first = std::max<std::int64_t>(first, u0 - w.umax);
    last = std::min<std::int64_t>(last, u0);
  }
  if (first > last) return;
  // v = v0 + dv V(m) must lie in 0..vmax; V never decreases with m.
  const std::int64_t low = dv > 0 ? -v0 : v0 - w.vmax;  // V(m) >= low
  const std::int64_t high = dv > 0 ? w.vmax - v0 : v0;  // V(m) <= high
  if (high < 0) return;
  if (low > 0) first = std::max(first, FirstReaching(w, low));
  last = std::min(last, FirstReaching(w, high + 1) - 1);
  if (first > last) return;
  if (w.steep) {
    RunPixels<true>(pixels, colour, w, u0, v0, du, dv, static_cast<int>(first),
                    static_cast<int>(last));
  } else {
    RunPixels<false>(pixels, colour, w, u0, v0, du, dv, static_cast<int>(first),
                     static_cast<int>(last));
  }
}

// The walk of a line wholly inside the frame, neither straight nor an exact
// diagonal. The two halves mirror each other: the pixel m positions from
// the backward end is the forward end's pixel m reflected through the
// line's middle, so one chain of offsets (the closed form of RunPixels, from
// m = 0) places both, a store at each end. That keeps the loop to one add and
// one select per pair of positions, with no clipping set-up at all.
//
// The steep and gentle cases differ only in constants: from an even m a pair
// steps once more in the steep case, and the tie of a pair's step rounds
// back (r2 > 4 dx, that is r2 >= 4 dx + 1) where the gentle case's rounds
// away (r2 >= 2 dx). So short lines of mixed slopes take no branch on their
// slope, nor on their leftover pixels: a leftover pixel that the line does
// not have is stored over the line's own end instead.
void WalkInside(std::uint8_t* forward, std::uint8_t* backward, std::uint8_t colour, int dx, int dy,
                std::ptrdiff_t step_u, std::ptrdiff_t step_v, int passes, int leftover) {
  const bool steep = 4 * dy - 2 * dx >= 0;
  const int two_dy = 2 * dy;
  const int four_dy = 4 * dy;
  const int two_dx = 2 * dx;
  const int pair_tie = steep ? 4 * dx + 1 : two_dx;  // r2 from here steps once more
  const int pair_base = steep ? two_dx : 0;          // r taken off by every pair
  const std::ptrdiff_t pair_step = 2 * step_u + (steep ? step_v : 0);
  // r = 2 dy m + dx - 2 dx V(m), at the even m of each pass.
  int r = dx;
  std::ptrdiff_t offset = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const std::ptrdiff_t second = offset + step_u + (r + two_dy >= two_dx ? step_v : 0);
    forward[offset] = colour;
    backward[-offset] = colour;
    forward[second] = colour;
    backward[-second] = colour;
    const int r2 = r + four_dy;
    const bool bump = r2 >= pair_tie;
    r = r2 - pair_base - (bump ? two_dx : 0);
    offset += pair_step + (bump ? step_v : 0);
  }
  forward[offset] = colour;
  backward[-offset] = colour;
  const std::ptrdiff_t first = offset + step_u + (r + two_dy >= two_dx ? step_v : 0);
  const std::ptrdiff_t second = offset + pair_step + (r + four_dy >= pair_tie ? step_v : 0);
  // The walk's last pixel; in the steep case its tie rounds back.
  const int last_tie = steep ? two_dx + 1 : two_dx;
  const std::ptrdiff_t last = offset + step_u + (r + two_dy >= last_tie ? step_v : 0);
  forward[leftover >= 1 ? first : offset] = colour;
  forward[leftover >= 2 ? second : offset] = colour;
  backward[-(leftover == 3 ? last : offset)] = colour;
}

bool InFrame(int x, int y) {
  return static_cast<unsigned>(x) < kFrameWidth && static_cast<unsigned>(y) < kFrameHeight;
}

// The walk of a line with both ends inside the frame, so that every pixel is.
void WalkLineInFrame(std::uint8_t* pixels, std::uint8_t colour, int x1, int y1, int x2, int y2) {
  if (y1 == y2) {
    std::memset(pixels + y1 * kFrameWidth + std::min(x1, x2), colour,
                static_cast<std::size_t>(std::abs(x2 - x1)) + 1);
    return;
  }
  if (x1 == x2) {
    const int hi = std::max(y1, y2);
    for (int y = std::min(y1, y2); y <= hi; ++y) pixels[y * kFrameWidth + x1] = colour;
    return;
  }
  // Major axis u, minor axis v; the forward end has the smaller u.
  const int adx = std::abs(x2 - x1);
  const int ady = std::abs(y2 - y1);
  const bool swapped = ady > adx;
  const int step = (x2 > x1) == (y2 > y1) ? 1 : -1;
  const bool first_forward = swapped ? y1 <= y2 : x1 <= x2;
  std::uint8_t* end1 = pixels + y1 * kFrameWidth + x1;
  std::uint8_t* end2 = pixels + y2 * kFrameWidth + x2;
  std::uint8_t* forward = first_forward ? end1 : end2;
  std::uint8_t* backward = first_forward ? end2 : end1;
  const int dx = swapped ? ady : adx;
  const int dy = swapped ? adx : ady;
  const std::ptrdiff_t step_u = swapped ? kFrameWidth : 1;
  const std::ptrdiff_t step_v = step * (swapped ? 1 : kFrameWidth);
  if (dx == dy) {
    // An exact diagonal: every position steps both ways.
    for (int m = 0; m <= dx; ++m) forward[m * (step_u + step_v)] = colour;
    return;
  }
  const int passes = (dx - 1) / 4;
  const int leftover = (dx - 1) % 4;
  WalkInside(forward, backward, colour, dx, dy, step_u, step_v, passes, leftover);
}

// The walk on scaled ends, which lie within the walk range.
void WalkLine(FrameBuffer& frame, int x1, int y1, int x2, int y2) {
  std::uint8_t* pixels = frame.pixels.data();
  const std::uint8_t colour = frame.line_colour;
  if (InFrame(x1, y1) && InFrame(x2, y2)) {
    WalkLineInFrame(pixels, colour, x1, y1, x2, y2);
    return;
  }
  // Both ends beyond the same edge: no pixel of the line is inside.
  if ((x1 < 0 && x2 < 0) || (x1 >= kFrameWidth && x2 >= kFrameWidth) || (y1 < 0 && y2 < 0) ||
      (y1 >= kFrameHeight && y2 >= kFrameHeight)) {
    return;
  }

  if (y1 == y2) {
    if (y1 < 0 || y1 >= kFrameHeight) return;
    const int lo = std::max(std::min(x1, x2), 0);
    const int hi = std::min(std::max(x1, x2), kFrameWidth - 1);
    if (lo <= hi) std::memset(pixels + y1 * kFrameWidth + lo, colour, hi - lo + 1);
    return;
  }
  if (x1 == x2) {
    if (x1 < 0 || x1 >= kFrameWidth) return;
    const int lo = std::max(std::min(y1, y2), 0);
    const int hi = std::min(std::max(y1, y2), kFrameHeight - 1);
    for (int y = lo; y <= hi; ++y) pixels[y * kFrameWidth + x1] = colour;
    return;
  }

  int dx = std::abs(x2 - x1);
  int dy = std::abs(y2 - y1);
  const int step = (x2 > x1) == (y2 > y1) ? 1 : -1;
  // u is the major axis, v the minor; the walk runs forward from the end
  // with the lower u (uf, vf) and back from the other (ub, vb).
  const bool swapped = dy > dx;
  int u1 = x1, v1 = y1, u2 = x2, v2 = y2;
  if (swapped) {
    std::swap(u1, v1);
    std::swap(u2, v2);
    std::swap(dx, dy);
  }
  int uf = u1, vf = v1, ub = u2, vb = v2;
  if (u1 > u2) {
    std::swap(uf, ub);
    std::swap(vf, vb);
  }

  WalkShape w;
  w.dx = dx;
  w.dy = dy;
  w.steep = 4 * dy - 2 * dx >= 0;
  w.umax = (swapped ? kFrameHeight : kFrameWidth) - 1;
  w.vmax = (swapped ? kFrameWidth : kFrameHeight) - 1;
  w.u_index = swapped ? kFrameWidth : 1;
  w.v_index = swapped ? 1 : kFrameWidth;

  const int passes = (dx - 1) / 4;
  const int leftover = (dx - 1) % 4;
  const int forward_count = 2 * passes + std::min(leftover, 2) + 1;
  const int backward_count = 2 * passes + 1;  // without a third leftover pixel
  RunHalf(pixels, colour, w, uf, vf, 1, step, forward_count);
  RunHalf(pixels, colour, w, ub, vb, -1, -step, backward_count);
  if (leftover == 3) {
    // The third leftover pixel; in the steep case its tie rounds back.
    const int m = backward_count;
    const int u = ub - m;
    const int v = vb - step * static_cast<int>(MinorOffset(w, m, w.steep));
    PlotPixel(frame, u, v, swapped);
  }
}

}  // namespace

void PlotPixel(FrameBuffer& frame, int u, int v, bool swapped) {
  const int column = swapped ? v : u;
  const int row = swapped ? u : v;
  if (column < 0 || column >= kFrameWidth || row < 0 || row >= kFrameHeight) return;
  frame.pixels[static_cast<std::size_t>(row * kFrameWidth + column)] = frame.line_colour;
}

namespace {

// Every other line: scaled, cut to the walk range, logged, clipped. Kept out
// of line so that the common case above needs no stack frame of its own.
[[gnu::noinline]] void DrawScaledLine(Canvas& canvas, int x1, int y1, int x2, int y2) {
  FrameBuffer& frame = canvas.frame;
  int ends[4] = {x1, y1, x2, y2};
  auto in_range = [](int v) { return v >= kWalkMin && v <= kWalkMax; };
  // At full scale the products are the ends themselves.
  if (!(canvas.window_scale == 1.0 && in_range(x1) && in_range(y1) && in_range(x2) &&
        in_range(y2))) {
    double ax = 0, ay = 0, bx = 0, by = 0;
    if (!ScaleEnd(x1, canvas.window_scale, ax) || !ScaleEnd(y1, canvas.window_scale, ay) ||
        !ScaleEnd(x2, canvas.window_scale, bx) || !ScaleEnd(y2, canvas.window_scale, by)) {
      return;
    }
    if (!(InWalkRange(ax) && InWalkRange(ay) && InWalkRange(bx) && InWalkRange(by)) &&
        !ClipToWalkRange(ax, ay, bx, by)) {
      return;
    }
    ends[0] = static_cast<int>(ax);
    ends[1] = static_cast<int>(ay);
    ends[2] = static_cast<int>(bx);
    ends[3] = static_cast<int>(by);
  }
  if (frame.line_log) {
    frame.line_log->push_back({ends[0], ends[1], ends[2], ends[3], frame.line_colour});
  }
  WalkLine(frame, ends[0], ends[1], ends[2], ends[3]);
}

}  // namespace

void DrawLine(Canvas& canvas, int x1, int y1, int x2, int y2, int colour) {
  FrameBuffer& frame = canvas.frame;
  frame.line_colour = static_cast<std::uint8_t>(colour & 0xFF);
  // Most lines the views draw: full scale, both ends in the frame.
  if (canvas.window_scale == 1.0 && !frame.line_log && InFrame(x1, y1) && InFrame(x2, y2)) {
    WalkLineInFrame(frame.pixels.data(), frame.line_colour, x1, y1, x2, y2);
    return;
  }
  DrawScaledLine(canvas, x1, y1, x2, y2);
}

}  // namespace wellory
