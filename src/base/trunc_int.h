// Truncation of doubles to int that is defined for every input.
#pragma once

#include <cmath>

namespace wellory {

// trunc(v) as an int for |v| <= limit; beyond that v is pinned to +-limit
// first, and NaN gives 0. With limit 1e9 the result always fits an int.
inline int TruncToInt(double v, double limit = 1.0e9) {
  if (!(v == v)) return 0;  // NaN
  const double pinned = v < -limit ? -limit : (v > limit ? limit : v);
  return static_cast<int>(pinned);  // the conversion truncates toward zero
}

}  // namespace wellory
