// Doubles in JSON: numbers written so that they read back as the same double,
// and the values JSON numbers cannot hold as the strings "nan", "inf", "-inf".
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace wellory {

// A finite double as a JSON number (shortest form that reads back exactly,
// -0.0 kept); +inf as "inf", -inf as "-inf", NaN as "nan", or as "-nan" when
// keep_nan_sign is set and its sign bit is set.
nlohmann::json DoubleToJson(double v, bool keep_nan_sign = false);

// A JSON number, or one of "nan", "-nan", "inf", "-inf". False for anything
// else (v untouched).
bool DoubleFromJson(const nlohmann::json& j, double& v);

}  // namespace wellory
