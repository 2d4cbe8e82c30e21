// Angles: degrees in the user interface and in angle_step, radians inside the
// computations, with the one value of pi every tool uses.
#pragma once

namespace wellory {

inline constexpr double kPi = 3.14159265359;
// A right angle as Radians(90) gives it, a little more than kPi / 2.
inline constexpr double kQuarterTurn = 90.0 * kPi / 180.0;

constexpr double Radians(double degrees) {
  return degrees * kPi / 180.0;
}
constexpr double Degrees(double radians) {
  return radians * 180.0 / kPi;
}

}  // namespace wellory
