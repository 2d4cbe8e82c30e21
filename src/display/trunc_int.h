// Truncation of doubles to int that is defined for every input.
#pragma once

#include <cmath>

namespace wellory {

// trunc(v) as an int for |v| <= limit; beyond that v is pinned to +-limit
// first, and NaN gives 0. With limit 1e9 the result always fits an int.
inline int TruncToInt(double v, double limit = 1.0e9) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::trunc(std::fmax(-limit, std::fmin(limit, v))));
}

}  // namespace wellory
