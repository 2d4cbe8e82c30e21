#include "display/shape_view.h"

#include <cmath>
#include <cstdint>

#include "base/angles.h"
#include "base/trunc_int.h"

namespace wellory {

namespace {

constexpr int kSafeFrameColour = 38;
constexpr int kBoundingBoxColour = 116;
constexpr int kClawColour = 111;

// Working coordinates are not limited to 0..255; anything beyond this lies
// far outside the frame whatever the view parameters, so larger magnitudes
// (and infinities) are pinned here before they become integers. NaN counts
// as 0.
constexpr double kCoordinateLimit = 1.0e6;
// Projected and claw values are pinned to this before truncation.
constexpr double kFrameLimit = 1.0e9;

struct ViewPoint {
  int x = 0;
  int y = 0;
};

// The view coordinates of point p of the shape, from its bytes or its doubles.
ViewPoint PointOf(const LevelData& data, bool use_rom_values, int shape, int p) {
  const ShapeTables& tables = data.image.tables;
  int x = 0;
  int f = 0;
  if (use_rom_values) {
    x = tables.x_bytes[shape][p];
    f = 255 - tables.y_bytes[shape][p];
  } else {
    const double sx = data.coords.shape_x[shape][p];
    const double sy = data.coords.shape_y[shape][p];
    const double px =
        std::isnan(sx) ? 0.0 : std::fmax(-kCoordinateLimit, std::fmin(kCoordinateLimit, sx));
    const double py =
        std::isnan(sy) ? 0.0 : std::fmax(-kCoordinateLimit, std::fmin(kCoordinateLimit, sy));
    x = TruncToInt(px + 0.5, kFrameLimit);
    f = TruncToInt(255.0 - py + 0.5, kFrameLimit);
  }
  return {x - 128, f + tables.y_origin[shape] - 256};
}

void DrawClaw(Canvas& canvas, const ShapeViewProjection& projection, ViewPoint p, ViewPoint q) {
  const ClawPoints c = ComputeClaw(p.x, p.y, q.x, q.y);
  ProjectLine(canvas, projection, p.x, p.y, c.ax, c.ay, kClawColour);
  ProjectLine(canvas, projection, c.ax, c.ay, q.x, q.y, kClawColour);
  ProjectLine(canvas, projection, p.x, p.y, c.k1x, c.k1y, kClawColour);
  ProjectLine(canvas, projection, q.x, q.y, c.k2x, c.k2y, kClawColour);
}

}  // namespace

ShapeViewProjection ViewProjection(const ShapeTables& tables, int shape) {
  ShapeViewProjection projection;
  projection.perspective_divisor = (tables.level_scale[shape] - 10) * 0.042 + 1.062;
  // The shift rounds toward minus infinity, as the floor asks.
  projection.eye_offset = (EyeHeight(tables, shape) * 48) >> 8;
  return projection;
}

FramePoint ProjectPoint(const ShapeViewProjection& projection, int vx, int vy) {
  const double k = projection.perspective_divisor;
  const double t = projection.eye_offset;
  return {TruncToInt((vx / k) * 2 + 260, kFrameLimit),
          TruncToInt(((vy / k) - t) * 2 * 1.25 + 325, kFrameLimit)};
}

void ProjectLine(Canvas& canvas, const ShapeViewProjection& projection, int vx1, int vy1, int vx2,
                 int vy2, int colour) {
  const FramePoint a = ProjectPoint(projection, vx1, vy1);
  const FramePoint b = ProjectPoint(projection, vx2, vy2);
  DrawLine(canvas, a.x, a.y, b.x, b.y, colour);
}

ClawPoints ComputeClaw(int f, int g, int h, int l) {
  const std::int64_t ddx = static_cast<std::int64_t>(h) - f;
  const std::int64_t ddy = static_cast<std::int64_t>(l) - g;
  const double theta = std::atan2(static_cast<double>(-ddy), static_cast<double>(ddx));
  const double phi = theta + kQuarterTurn;
  const double hx = static_cast<double>(ddx);
  const double ly = static_cast<double>(ddy);
  // The squares are exact in a double for any differences the view can hold
  // (below 2^26), which keeps the sum exact without any integer overflow.
  const double r = std::sqrt(hx * hx + ly * ly);
  const double q = r / 4;
  // Midpoints in integers; 64 bits so that no sum can overflow.
  const double mx = static_cast<double>((static_cast<std::int64_t>(f) + h) / 2);
  const double my = static_cast<double>((static_cast<std::int64_t>(g) + l) / 2);
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  const double fx = f;
  const double gy = g;
  ClawPoints claw;
  claw.ax = TruncToInt(mx - c * q, kFrameLimit);
  claw.ay = TruncToInt(s * q + my, kFrameLimit);
  claw.k1x = TruncToInt(c * (q / 2) + (fx + hx * 0.25), kFrameLimit);
  claw.k1y = TruncToInt((gy + ly * 0.25) - s * (q / 2), kFrameLimit);
  claw.k2x = TruncToInt(c * (q / 2) + (fx + hx * 0.75), kFrameLimit);
  claw.k2y = TruncToInt((gy + ly * 0.75) - s * (q / 2), kFrameLimit);
  return claw;
}

ShapeViewOptions ShapeViewOptionsOf(const Editor& editor) {
  ShapeViewOptions options;
  options.use_rom_values = editor.use_rom_values;
  options.show_safe_frame = editor.show_safe_frame;
  options.show_bounding_box = editor.show_bounding_box;
  options.show_claw = editor.show_claw;
  options.flat_view = editor.flat_view;
  options.segment_edit = editor.mode == EditorMode::SegmentEdit;
  options.visible_segments = editor.visible_segments;
  options.current_segment = editor.current_segment;
  return options;
}

void DrawShapeView(Canvas& canvas, const LevelData& data, int shape,
                   const ShapeViewOptions& options) {
  if (shape < 0 || shape >= kShapeCount) return;
  const ShapeTables& tables = data.image.tables;

  if (options.show_safe_frame) {
    DrawLine(canvas, 0, 171, 520, 171, kSafeFrameColour);
    DrawLine(canvas, 0, 542, 520, 542, kSafeFrameColour);
    DrawLine(canvas, 48, 0, 48, 650, kSafeFrameColour);
    DrawLine(canvas, 472, 0, 472, 650, kSafeFrameColour);
  }

  int n = SegmentCount(tables, shape);
  if (n >= options.visible_segments) n = options.visible_segments;

  const ShapeViewProjection projection = ViewProjection(tables, shape);

  if (options.show_bounding_box) {
    const int b = tables.y_origin[shape] - 256;
    const int t = tables.y_origin[shape] - 1;
    ProjectLine(canvas, projection, -128, b, 127, b, kBoundingBoxColour);
    ProjectLine(canvas, projection, 127, b, 127, t, kBoundingBoxColour);
    ProjectLine(canvas, projection, 127, t, -128, t, kBoundingBoxColour);
    ProjectLine(canvas, projection, -128, t, -128, b, kBoundingBoxColour);
  }

  // Each point's near and far ends in frame coordinates, projected once:
  // every point ends two segments and a depth line. The projection of a
  // point depends on nothing else, so the lines are those ProjectLine draws.
  const int points = n < kPointCount ? n + 1 : kPointCount;
  ViewPoint view[kPointCount];
  FramePoint near_end[kPointCount];
  FramePoint far_end[kPointCount];
  for (int p = 0; p < points; ++p) {
    view[p] = PointOf(data, options.use_rom_values, shape, p);
    near_end[p] = ProjectPoint(projection, view[p].x, view[p].y);
    far_end[p] = ProjectPoint(projection, view[p].x / 8, view[p].y / 8);
  }
  auto line = [&canvas](FramePoint a, FramePoint b, int colour) {
    DrawLine(canvas, a.x, a.y, b.x, b.y, colour);
  };

  const int current = options.current_segment;
  for (int i = 0; i < n; ++i) {
    const int j = NextPoint(i);
    const int base = !options.segment_edit ? 48 : (i == current ? 96 : 16);
    const int dim = base + 10;
    const int bright = base + 15;

    if (options.show_claw && i == current) DrawClaw(canvas, projection, view[i], view[j]);

    if (options.flat_view) {
      line(near_end[i], near_end[j], i % 2 == 1 ? bright : dim);
      continue;
    }
    line(far_end[i], far_end[j], dim);
    line(near_end[j], far_end[j], dim);
    if (i == 0 || i == current) line(near_end[i], far_end[i], bright);
    line(near_end[i], near_end[j], bright);
  }
}

}  // namespace wellory
