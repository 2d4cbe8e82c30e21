/*
 * Converts doubles to JSON and back, with strings standing in for the values that JSON numbers
 * cannot express.
 */
#include "platform/headless/json_numbers.h"

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace wellory {

nlohmann::json DoubleToJson(double v, bool keep_nan_sign) {
  // The sign has to come from signbit, because every ordered comparison with NaN is false.
  if (std::isnan(v)) return (keep_nan_sign && std::signbit(v)) ? "-nan" : "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // nlohmann::json prints doubles in the shortest form that round-trips.
  return nlohmann::json(v);
}

bool DoubleFromJson(const nlohmann::json& j, double& v) {
  // Integers count as well: 3 reads as 3.0.
  if (j.is_number()) {
    v = j.get<double>();
    return true;
  }
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  if (s == "nan") {
    v = std::numeric_limits<double>::quiet_NaN();
  } else if (s == "-nan") {
    // Negating sets the sign bit, so "-nan" survives a round trip with keep_nan_sign.
    v = -std::numeric_limits<double>::quiet_NaN();
  } else if (s == "inf") {
    v = std::numeric_limits<double>::infinity();
  } else if (s == "-inf") {
    v = -std::numeric_limits<double>::infinity();
  } else {
    return false;
  }
  return true;
}

}  // namespace wellory
