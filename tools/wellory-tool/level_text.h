// Small text helpers for verbs that describe levels to a person.
#pragma once

#include <string>
#include <vector>

#include "data/level_image.h"

namespace wellory::tool {

// Shortest text that reads back as the same double ("nan", "inf" as such).
std::string DoubleText(double v);
// "shape 4" or "shapes 1, 4, 7".
std::string Numbered(const std::string& noun, const std::vector<int>& numbers);
// "1, 4, 7".
std::string JoinNumbers(const std::vector<int>& numbers);
// Shapes whose stored derived tables differ from the recomputed ones.
std::vector<int> StaleShapes(const ShapeTables& tables);
int StoredLengthCode(const ShapeTables& tables, int shape);

}  // namespace wellory::tool
