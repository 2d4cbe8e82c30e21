// The readable JSON form of a level file's sixteen levels and shapes, used by
// export and import (and so by git diff through a textconv).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/level_files.h"
#include "data/level_image.h"

namespace wellory::tool {

inline constexpr const char* kLevelJsonFormat = "wellory-levels";
inline constexpr int kLevelJsonVersion = 1;

// The JSON form is five levels deep; text nested deeper than this is refused
// before anything looks at it, so nothing recurses as deep as its input.
inline constexpr int kDeepestJson = 64;

// Parses text for LevelsFromJson. False, with error "nested deeper than 64
// levels" or what CheckJsonText says (a syntax error with its line and
// column, too many values, a duplicate key, text after the value), when it
// cannot be taken.
bool ParseLevelJson(std::span<const std::uint8_t> text, nlohmann::json& out, std::string& error);

// The level table and, per shape, its points (the working doubles; whole
// numbers for a ROM image), view parameters, open or closed, and the derived
// tables as stored.
nlohmann::ordered_json LevelsToJson(const LevelData& data, FileKind kind);

// Reads the JSON form into data's working coordinates and shape tables, then
// rounds the coordinate bytes from the doubles; the image outside the tables
// is left as it was. Every field is checked; on the first wrong one returns
// false with error naming it (e.g. "shapes[3].level_scale: 300 is not
// 0..255") and data is untouched.
bool LevelsFromJson(const nlohmann::json& j, LevelData& data, std::string& error);

}  // namespace wellory::tool
