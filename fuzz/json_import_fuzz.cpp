// The JSON import on any text: text nested too deep or not JSON is refused
// before it is looked at; otherwise it refuses with a message naming the field
// and leaves the data untouched, or takes the levels with the coordinate
// bytes rounded from the doubles; what it took exports and imports again to
// the same data.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_check.h"
#include "fuzz_files.h"
#include "level_json.h"

using namespace wellory;

namespace {

bool SameDouble(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameLevels(const LevelData& a, const LevelData& b) {
  for (int s = 0; s < kShapeCount; ++s)
    for (int p = 0; p < kPointCount; ++p)
      if (!SameDouble(a.coords.shape_x[s][p], b.coords.shape_x[s][p]) ||
          !SameDouble(a.coords.shape_y[s][p], b.coords.shape_y[s][p]))
        return false;
  return std::memcmp(&a.image, &b.image, sizeof a.image) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nlohmann::json j;
  std::string parse_error;
  if (!tool::ParseLevelJson({data, size}, j, parse_error)) {
    FUZZ_CHECK(!parse_error.empty(), "a refusal without words");
    return 0;
  }
  static const LevelData base = fuzz::DemoData();
  LevelData levels = base;
  std::string error;
  if (!tool::LevelsFromJson(j, levels, error)) {
    FUZZ_CHECK(!error.empty(), "a refusal without words");
    FUZZ_CHECK(std::memcmp(&levels, &base, sizeof levels) == 0, "a refused import changed data");
    return 0;
  }
  for (int s = 0; s < kShapeCount; ++s)
    for (int p = 0; p < kPointCount; ++p)
      FUZZ_CHECK(
          levels.image.tables.x_bytes[s][p] == CoordinateByte(levels.coords.shape_x[s][p]) &&
              levels.image.tables.y_bytes[s][p] == CoordinateByte(levels.coords.shape_y[s][p]),
          "imported bytes do not follow the doubles");
  for (int l = 0; l < kLevelCount; ++l)
    FUZZ_CHECK(levels.image.tables.level_shape[l] < kShapeCount, "level_shape above 15 imported");

  const std::string text = tool::LevelsToJson(levels, FileKind::Tld).dump();
  LevelData again = base;
  FUZZ_CHECK(tool::LevelsFromJson(nlohmann::json::parse(text), again, error),
             "an export of imported levels is refused");
  FUZZ_CHECK(SameLevels(levels, again), "export and import again changed the levels");
  return 0;
}
