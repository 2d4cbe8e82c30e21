#include "display/line_raster.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace wellory {

namespace {

// Scaled ends inside this range are walked exactly as they are. Longer lines
// are first cut down to it, so no line walks more than 65536 steps.
constexpr double kWalkMin = -32768.0;
constexpr double kWalkMax = 32767.0;

// trunc(value * scale), kept as an integral double. False when the product
// is NaN; infinities and huge values are pinned far outside the walk range.
bool ScaleEnd(int value, double scale, double& out) {
  const double p = static_cast<double>(value) * scale;
  if (std::isnan(p)) return false;
  out = std::trunc(std::fmax(-4.0e9, std::fmin(4.0e9, p)));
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

// The symmetric double-step walk on scaled ends, which lie within the walk
// range, so every quantity below fits comfortably in 32 bits.
void WalkLine(FrameBuffer& frame, int x1, int y1, int x2, int y2) {
  int dx = std::abs(x2 - x1);
  int dy = std::abs(y2 - y1);
  const int sign_x = x2 - x1 >= 0 ? 1 : -1;
  const int sign_y = y2 - y1 >= 0 ? 1 : -1;
  const int step = sign_x == sign_y ? 1 : -1;

  bool swapped = false;
  int u1 = x1, v1 = y1, u2 = x2, v2 = y2;
  if (dy > dx) {
    swapped = true;
    u1 = y1;
    v1 = x1;
    u2 = y2;
    v2 = x2;
    std::swap(dx, dy);
  }

  int uf = u1, vf = v1, ub = u2, vb = v2;
  if (u1 > u2) {
    uf = u2;
    vf = v2;
    ub = u1;
    vb = v1;
  }

  const int passes = (dx - 1) / 4;
  const int leftover = (dx - 1) % 4;

  PlotPixel(frame, uf, vf, swapped);
  if (leftover < 0) return;
  PlotPixel(frame, ub, vb, swapped);

  const int incr2 = 4 * dy - 2 * dx;
  if (incr2 < 0) {
    // Gentle: patterns 1, 2 and 3.
    const int c = 2 * dy;
    const int incr1 = 2 * c;
    int d = incr1 - dx;
    for (int i = 0; i < passes; ++i) {
      if (d < 0) {
        PlotPixel(frame, uf + 1, vf, swapped);
        PlotPixel(frame, uf + 2, vf, swapped);
        PlotPixel(frame, ub - 1, vb, swapped);
        PlotPixel(frame, ub - 2, vb, swapped);
        d += incr1;
      } else {
        if (d < c) {
          PlotPixel(frame, uf + 1, vf, swapped);
          PlotPixel(frame, uf + 2, vf + step, swapped);
          PlotPixel(frame, ub - 1, vb, swapped);
          PlotPixel(frame, ub - 2, vb - step, swapped);
        } else {
          PlotPixel(frame, uf + 1, vf + step, swapped);
          PlotPixel(frame, uf + 2, vf + step, swapped);
          PlotPixel(frame, ub - 1, vb - step, swapped);
          PlotPixel(frame, ub - 2, vb - step, swapped);
        }
        vf += step;
        vb -= step;
        d += incr2;
      }
      uf += 2;
      ub -= 2;
    }
    if (leftover > 0) {
      if (d < 0) {
        PlotPixel(frame, uf + 1, vf, swapped);
        if (leftover > 1) PlotPixel(frame, uf + 2, vf, swapped);
        if (leftover > 2) PlotPixel(frame, ub - 1, vb, swapped);
      } else if (d < c) {
        PlotPixel(frame, uf + 1, vf, swapped);
        if (leftover > 1) PlotPixel(frame, uf + 2, vf + step, swapped);
        if (leftover > 2) PlotPixel(frame, ub - 1, vb, swapped);
      } else {
        PlotPixel(frame, uf + 1, vf + step, swapped);
        if (leftover > 1) PlotPixel(frame, uf + 2, vf + step, swapped);
        if (leftover > 2) PlotPixel(frame, ub - 1, vb - step, swapped);
      }
    }
  } else {
    // Steep: patterns 4, 2 and 3.
    const int c = 2 * (dy - dx);
    const int incr1 = 2 * c;
    int d = incr1 + dx;
    for (int i = 0; i < passes; ++i) {
      if (d > 0) {
        PlotPixel(frame, uf + 1, vf + step, swapped);
        PlotPixel(frame, uf + 2, vf + 2 * step, swapped);
        PlotPixel(frame, ub - 1, vb - step, swapped);
        PlotPixel(frame, ub - 2, vb - 2 * step, swapped);
        vf += 2 * step;
        vb -= 2 * step;
        d += incr1;
      } else {
        if (d < c) {
          PlotPixel(frame, uf + 1, vf, swapped);
          PlotPixel(frame, uf + 2, vf + step, swapped);
          PlotPixel(frame, ub - 1, vb, swapped);
          PlotPixel(frame, ub - 2, vb - step, swapped);
        } else {
          PlotPixel(frame, uf + 1, vf + step, swapped);
          PlotPixel(frame, uf + 2, vf + step, swapped);
          PlotPixel(frame, ub - 1, vb - step, swapped);
          PlotPixel(frame, ub - 2, vb - step, swapped);
        }
        vf += step;
        vb -= step;
        d += incr2;
      }
      uf += 2;
      ub -= 2;
    }
    if (leftover > 0) {
      if (d > 0) {
        PlotPixel(frame, uf + 1, vf + step, swapped);
        if (leftover > 1) PlotPixel(frame, uf + 2, vf + 2 * step, swapped);
        if (leftover > 2) PlotPixel(frame, ub - 1, vb - step, swapped);
      } else if (d < c) {
        PlotPixel(frame, uf + 1, vf, swapped);
        if (leftover > 1) PlotPixel(frame, uf + 2, vf + step, swapped);
        if (leftover > 2) PlotPixel(frame, ub - 1, vb, swapped);
      } else {
        PlotPixel(frame, uf + 1, vf + step, swapped);
        if (leftover > 1) PlotPixel(frame, uf + 2, vf + step, swapped);
        if (leftover > 2) PlotPixel(frame, ub - 1, d > c ? vb - step : vb, swapped);
      }
    }
  }
}

}  // namespace

void PlotPixel(FrameBuffer& frame, int u, int v, bool swapped) {
  const int column = swapped ? v : u;
  const int row = swapped ? u : v;
  if (column < 0 || column >= kFrameWidth || row < 0 || row >= kFrameHeight) return;
  frame.pixels[static_cast<std::size_t>(row * kFrameWidth + column)] = frame.line_colour;
}

void DrawLine(Canvas& canvas, int x1, int y1, int x2, int y2, int colour) {
  canvas.frame.line_colour = static_cast<std::uint8_t>(colour & 0xFF);
  double ax = 0, ay = 0, bx = 0, by = 0;
  if (!ScaleEnd(x1, canvas.window_scale, ax) || !ScaleEnd(y1, canvas.window_scale, ay) ||
      !ScaleEnd(x2, canvas.window_scale, bx) || !ScaleEnd(y2, canvas.window_scale, by)) {
    return;
  }
  if (!(InWalkRange(ax) && InWalkRange(ay) && InWalkRange(bx) && InWalkRange(by)) &&
      !ClipToWalkRange(ax, ay, bx, by)) {
    return;
  }
  if (canvas.frame.line_log) {
    canvas.frame.line_log->push_back({static_cast<int>(ax), static_cast<int>(ay),
                                      static_cast<int>(bx), static_cast<int>(by),
                                      canvas.frame.line_colour});
  }
  WalkLine(canvas.frame, static_cast<int>(ax), static_cast<int>(ay), static_cast<int>(bx),
           static_cast<int>(by));
}

}  // namespace wellory
