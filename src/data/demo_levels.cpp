/*
 * Builds the demo's outlines as doubles around (128, 128) and packs them into a level image.
 * Simple polygons are spread evenly by Resample, curves and regular figures come from a formula
 * through ByIndex, and the rest are listed point by point. MakeDemoLevels then rounds the points,
 * fills the tables for each shape and finishes with the values computed from them. All coordinates
 * stay within 0..255, which a changed radius or offset must respect because they end up as bytes.
 */
#include "data/demo_levels.h"

#include <array>
#include <cmath>
#include <vector>

#include "base/angles.h"
#include "data/derived_tables.h"

namespace wellory {
namespace {

struct Point {
  double x, y;
};
using Outline = std::array<Point, kPointCount>;

struct DemoShape {
  Outline points;
  bool open;
  // Stored as a byte, like y_origin, so a value outside 0..255 would be cut by the cast in
  // MakeDemoLevels.
  int level_scale;
  int y_origin;
  int eye;  // signed eye height
};

// Angle 0 points towards larger x and 90 towards larger y: Polar(112, -90) is (128, 16), the
// circle's first point.
Point Polar(double r, double degrees) {
  const double a = Radians(degrees);
  return {128.0 + r * std::cos(a), 128.0 + r * std::sin(a)};
}

// Sixteen points at equal distances along a polyline (closed: back to the
// first corner; open: from the first corner to the last one).
Outline Resample(const std::vector<Point>& corners, bool closed) {
  // Needs at least two corners, since the walk below starts on the segment between the first two.
  // Closing the path adds the edge back to the start.
  std::vector<Point> path = corners;
  if (closed) path.push_back(corners.front());
  // at[i] is the distance along the path from its start to corner i.
  std::vector<double> at(path.size(), 0.0);
  for (std::size_t i = 1; i < path.size(); ++i)
    at[i] = at[i - 1] + std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
  const double total = at.back();
  // A closed outline leaves out the return to its start, which would repeat point 0; an open one
  // must land on its last corner. The square's perimeter is 800, so its step is 50 and point 4
  // falls on the corner (228, 28).
  const int steps = closed ? kPointCount : kPointCount - 1;
  Outline out{};
  std::size_t seg = 1;
  for (int p = 0; p < kPointCount; ++p) {
    // d never decreases, so seg only moves forward. The bound in the loop keeps it on the last
    // segment even if rounding puts d just past the total.
    const double d = total * p / steps;
    while (seg + 1 < path.size() && at[seg] < d) ++seg;
    const double len = at[seg] - at[seg - 1];
    // Two equal corners in a row give a segment of length 0, which must not be divided by.
    const double f = len > 0 ? (d - at[seg - 1]) / len : 0.0;
    out[static_cast<std::size_t>(p)] = {path[seg - 1].x + f * (path[seg].x - path[seg - 1].x),
                                        path[seg - 1].y + f * (path[seg].y - path[seg - 1].y)};
  }
  return out;
}

template <typename F>
Outline ByIndex(F f) {
  Outline out{};
  for (int p = 0; p < kPointCount; ++p) out[static_cast<std::size_t>(p)] = f(p);
  return out;
}

std::array<DemoShape, kShapeCount> DemoShapes() {
  std::array<DemoShape, kShapeCount> d{};
  // 1: circle.
  d[0] = {ByIndex([](int p) { return Polar(112, 22.5 * p - 90); }), false, 12, 129, 0};
  // 2: square.
  d[1] = {Resample({{28, 28}, {228, 28}, {228, 228}, {28, 228}}, true), false, 12, 129, 0};
  // 3: plus.
  d[2] = {{{{168, 88},
            {238, 88},
            {238, 128},
            {238, 168},
            {168, 168},
            {168, 238},
            {128, 238},
            {88, 238},
            {88, 168},
            {18, 168},
            {18, 128},
            {18, 88},
            {88, 88},
            {88, 18},
            {128, 18},
            {168, 18}}},
          false,
          12,
          129,
          0};
  // 4: eight-pointed star.
  d[3] = {ByIndex([](int p) { return Polar(p % 2 ? 52 : 118, 22.5 * p + 90); }), false, 12, 129, 0};
  // 5: triangle.
  d[4] = {Resample({{128, 240}, {20, 52}, {236, 52}}, true), false, 13, 140, 0};
  // 6: wave (open).
  d[5] = {ByIndex([](int p) {
            // One period is 7.5 points, so the 15 steps from first to last point hold two full
            // waves, with x from 8 to 248.
            return Point{8.0 + 16.0 * p, 150.0 + 60.0 * std::sin(p * 2.0 * kPi / 7.5)};
          }),
          true, 16, 160, 0};
  // 7: V (open).
  d[6] = {Resample({{16, 236}, {128, 36}, {240, 236}}, false), true, 14, 170, 0};
  // 8: flat line (open).
  d[7] = {ByIndex([](int p) { return Point{8.0 + 16.0 * p, 90.0}; }), true, 18, 150, 0};
  // 9: heart.
  d[8] = {ByIndex([](int p) {
            // x and y are the curve's own units, scaled by 6.5 and shifted: at p = 4, x is 16 and
            // y is 4, giving (232, 166).
            const double t = p * 2.0 * kPi / 16.0;
            const double x = 16.0 * std::pow(std::sin(t), 3);
            const double y = 13.0 * std::cos(t) - 5.0 * std::cos(2 * t) - 2.0 * std::cos(3 * t) -
                             std::cos(4 * t);
            return Point{128.0 + 6.5 * x, 140.0 + 6.5 * y};
          }),
          false, 12, 140, 0};
  // 10: clover.
  d[9] = {ByIndex([](int p) {
            // The cosine runs through 1, 0, -1, 0 as p grows, so the radius goes 116, 78, 40, 78
            // and each quarter turn has one lobe.
            return Polar(78 + 38 * std::cos(4 * 22.5 * p * kPi / 180.0), 22.5 * p);
          }),
          false, 12, 129, 0};
  // 11: stairs (open).
  d[10] = {ByIndex([](int p) {
             // Integer division makes h grow at odd p and v at even p, so each step moves along
             // one axis only; p = 15 gives h = 8, v = 7 and ends at (238, 215).
             const int h = (p + 1) / 2, v = p / 2;
             return Point{18.0 + 27.5 * h, 40.0 + 25.0 * v};
           }),
           true, 16, 160, 0};
  // 12: U (open).
  d[11] = {{{{28, 238},
             {28, 205},
             {28, 171},
             Polar(100, 180),
             Polar(100, 200),
             Polar(100, 220),
             Polar(100, 240),
             Polar(100, 260),
             Polar(100, 280),
             Polar(100, 300),
             Polar(100, 320),
             Polar(100, 340),
             Polar(100, 360),
             {228, 171},
             {228, 205},
             {228, 238}}},
           true,
           13,
           150,
           0};
  // 13: diamond.
  d[12] = {Resample({{128, 244}, {24, 128}, {128, 12}, {232, 128}}, true), false, 12, 129, 0};
  // 14: spiral (open).
  d[13] = {ByIndex([](int p) { return Polar(18 + 6.5 * p, 36.0 * p); }), true, 12, 129, 0};
  // 15: gear with four square teeth: per quarter turn two outer and two inner points.
  d[14] = {ByIndex([](int p) {
             // The first two offsets are a tooth's edges at radius 118, the other two the gap at
             // 76. Point 5 is in quarter 1 with offset 16, so it lies at 106 degrees.
             const double offsets[4] = {-16.0, 16.0, 30.0, 60.0};
             return Polar(p % 4 < 2 ? 118 : 76, 90.0 * (p / 4) + offsets[p % 4]);
           }),
           false, 12, 129, 0};
  // 16: W (open).
  d[15] = {Resample({{12, 230}, {70, 40}, {128, 170}, {186, 40}, {244, 230}}, false), true, 14, 160,
           0};
  return d;
}

}  // namespace

LevelData MakeDemoLevels() {
  LevelData data;
  auto bytes = ImageBytes(data.image);
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = kRomSignature[i];
  ShapeTables& t = data.image.tables;
  const auto shapes = DemoShapes();
  for (int s = 0; s < kShapeCount; ++s) {
    const DemoShape& d = shapes[static_cast<std::size_t>(s)];
    for (int p = 0; p < kPointCount; ++p) {
      // Whole numbers, so the doubles and the bytes agree exactly.
      data.coords.shape_x[s][p] = std::round(d.points[static_cast<std::size_t>(p)].x);
      data.coords.shape_y[s][p] = std::round(d.points[static_cast<std::size_t>(p)].y);
    }
    t.level_shape[s] = static_cast<std::uint8_t>(s);
    t.level_scale[s] = static_cast<std::uint8_t>(d.level_scale);
    t.y_origin[s] = static_cast<std::uint8_t>(d.y_origin);
    // The mask keeps the low 16 bits, so a negative height is passed in two's complement: -1
    // becomes 0xFFFF.
    SetEyeHeight(t, s, static_cast<std::uint16_t>(d.eye & 0xFFFF));
    t.open_flag[s] = d.open ? 0xFF : 0x00;
  }
  // Must come before UpdateDerivedTables, which reads the coordinate bytes and not the doubles;
  // with the bytes still zero, every direction code would be 0.
  SyncShapeBytes(data);
  UpdateDerivedTables(t);
  return data;
}

}  // namespace wellory
