// Turning points about a centre: the one formula of the rotations, the bend
// of segment editing and the kaleidoscope, in one order of operations so
// that they give the same doubles.
#pragma once

#include <cmath>

namespace wellory {

struct Point {
  double x = 0.0;
  double y = 0.0;
};

// A turn by an angle in radians, as its cosine and sine, worked out once
// for all the points it turns.
struct Turn {
  double cos = 1.0;
  double sin = 0.0;
};

inline Turn TurnBy(double radians) {
  return {std::cos(radians), std::sin(radians)};
}

// p turned about centre: x' = cos dx + sin dy + cx, y' = cos dy - sin dx + cy
// (clockwise on the screen for a positive angle, y pointing down).
inline Point RotateAbout(Point p, Point centre, Turn turn) {
  const double dx = p.x - centre.x;
  const double dy = p.y - centre.y;
  return {turn.cos * dx + turn.sin * dy + centre.x, turn.cos * dy - turn.sin * dx + centre.y};
}

}  // namespace wellory
