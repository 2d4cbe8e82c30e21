/*
 * Formats numbers and shape lists as text and finds shapes whose stored directions or lengths
 * differ from freshly computed ones.
 */
#include "level_text.h"

#include <charconv>
#include <cmath>

#include "data/derived_tables.h"

namespace wellory::tool {

std::string DoubleText(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  // Without a precision, to_chars gives the shortest text that reads back exactly; 64 characters
  // are enough for any double.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string JoinNumbers(const std::vector<int>& numbers) {
  std::string out;
  for (int n : numbers) out += (out.empty() ? "" : ", ") + std::to_string(n);
  return out;
}

std::string Numbered(const std::string& noun, const std::vector<int>& numbers) {
  return noun + (numbers.size() == 1 ? " " : "s ") + JoinNumbers(numbers);
}

std::vector<int> StaleShapes(const ShapeTables& tables) {
  // Recomputing on a copy leaves the stored tables intact for comparison. One differing byte marks
  // the shape.
  ShapeTables computed = tables;
  UpdateDerivedTables(computed);
  std::vector<int> stale;
  for (int s = 0; s < kShapeCount; ++s) {
    bool same = computed.length_lo[s] == tables.length_lo[s] &&
                computed.length_hi[s] == tables.length_hi[s];
    for (int p = 0; p < kPointCount; ++p)
      same &= computed.directions[s][p] == tables.directions[s][p];
    if (!same) stale.push_back(s);
  }
  return stale;
}

int StoredLengthCode(const ShapeTables& tables, int shape) {
  // The high part counts in steps of 128: high 2 and low 5 give 261.
  return tables.length_hi[shape] * 128 + tables.length_lo[shape];
}

}  // namespace wellory::tool
