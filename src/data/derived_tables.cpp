#include "data/derived_tables.h"

#include <cmath>

#include "base/angles.h"

namespace wellory {
namespace {

constexpr double kFullTurn = 2.0 * kPi;
static_assert(kFullTurn == 6.28318530718);
constexpr double kSectors = 16.0;
constexpr double kDirectionBias = 0.55;

// The length code's reciprocal is a straight line in the mean segment length
// through 1/720 at 14 and 1/456 at 65. Each step is rounded to double in this
// order; the listed results are what that order gives.
constexpr double kFirstMean = 14.0;
constexpr double kFirstReciprocal = 1.0 / 720.0;
constexpr double kSecondMean = 65.0;
constexpr double kSecondReciprocal = 1.0 / 456.0;
constexpr double kIntercept =
    (kSecondMean * kFirstReciprocal - kFirstMean * kSecondReciprocal) / (kSecondMean - kFirstMean);
constexpr double kSlope = (kFirstReciprocal - kIntercept) / kFirstMean;
static_assert(kFirstReciprocal == 0.001388888888888889);
static_assert(kSecondReciprocal == 0.0021929824561403508);
static_assert(kIntercept == 0.0011681573214080954);
static_assert(kSlope == 0.000015766540534342395);

}  // namespace

int DirectionCode(int dx, int dy) {
  const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
  // Left to right: multiply, divide, add 16, add the bias. a is within
  // [-pi, pi], so q lies in about [8.55, 24.55] and the truncation is safe.
  double q = a * kSectors;
  q = q / kFullTurn;
  q = q + kSectors;
  q = q + kDirectionBias;
  return static_cast<int>(q) % 16;
}

int LengthCodeForMean(int mean) {
  const double line = static_cast<double>(mean) * kSlope + kIntercept;
  const double v = 1.0 / line;
  // The line is positive for any mean >= 0; means come from byte coordinates
  // (at most 360), so v lies within 146..856. Clamp anyway before converting.
  if (!(v >= 1.0)) return 1;
  if (v > 1.0e6) return 1000000;
  return static_cast<int>(v);
}

void ComputeDirections(ShapeTables& tables, int shape) {
  for (int i = 0; i < kPointCount; ++i) {
    const int j = NextPoint(i);
    const int dx = tables.x_bytes[shape][j] - tables.x_bytes[shape][i];
    const int dy = tables.y_bytes[shape][j] - tables.y_bytes[shape][i];
    tables.directions[shape][i] = static_cast<std::uint8_t>(DirectionCode(dx, dy));
  }
}

void ComputeLengthCode(ShapeTables& tables, int shape) {
  const int n = SegmentCount(tables, shape);
  int sum = 0;
  for (int i = 0; i < n; ++i) {
    const int j = NextPoint(i);
    const int dx = tables.x_bytes[shape][j] - tables.x_bytes[shape][i];
    const int dy = tables.y_bytes[shape][j] - tables.y_bytes[shape][i];
    const int d2 = dx * dx + dy * dy;
    // d2 <= 2 * 255^2, so the root is at most 361 and converts safely.
    sum += static_cast<int>(std::sqrt(static_cast<double>(d2)));
  }
  const int v = LengthCodeForMean(sum / n);
  tables.length_hi[shape] = static_cast<std::uint8_t>(v / 128);
  tables.length_lo[shape] = static_cast<std::uint8_t>(v % 128);
}

void UpdateDerivedTables(ShapeTables& tables) {
  for (int s = 0; s < kShapeCount; ++s) {
    ComputeDirections(tables, s);
    ComputeLengthCode(tables, s);
  }
}

}  // namespace wellory
