// Angles: degrees in the user interface and in angle_step, radians inside the
// computations, with the one value of pi every tool uses.
#pragma once

#include <cmath>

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

// Beyond this many degrees either way a turn is reduced to its remainder.
inline constexpr double kWholeTurnDegrees = 360.0;

// The radians of a turn by degrees, as the rotations and the bend take it. A
// turn of more than a whole turn either way is first reduced to its exact
// remainder in degrees (fmod is exact), so that sine and cosine get an
// argument of at most 2 pi: the maths libraries disagree more and more
// beyond that (mingw-w64's x87 sincos, in both Windows builds, differs from
// glibc in a few arguments in a thousand below 16 radians, in 8 % at 1024
// and in every one from 2^17 radians on, since its reduction uses a 66-bit
// pi), so a step of 10^30 degrees would otherwise turn a shape into other
// bytes on Windows than on Linux. Up to a whole turn this is Radians(degrees).
inline double TurnRadians(double degrees) {
  if (std::fabs(degrees) <= kWholeTurnDegrees) return Radians(degrees);
  return Radians(std::fmod(degrees, kWholeTurnDegrees));
}

}  // namespace wellory
