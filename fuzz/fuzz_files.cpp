/*
 * Makes demo levels in memory and serializes them, either as a plain ROM image or as a TLD file
 * with altered doubles.
 */
#include "fuzz_files.h"

#include "data/demo_levels.h"
#include "data/level_files.h"

namespace wellory::fuzz {

LevelData DemoData() {
  return MakeDemoLevels();
}

std::vector<std::uint8_t> DemoRomBytes() {
  return SerializeRomImage(DemoData().image);
}

std::vector<std::uint8_t> FractionalTldBytes() {
  LevelData data = DemoData();
  for (int s = 0; s < kShapeCount; ++s) {
    for (int p = 0; p < kPointCount; ++p) {
      data.coords.shape_x[s][p] += 0.25 * (p % 4);
      data.coords.shape_y[s][p] -= 0.375 * (s % 3);
    }
  }
  data.coords.shape_x[5][3] = -12.5;
  data.coords.shape_y[6][7] = 300.75;
  // Follows the last coordinate change, since the file takes doubles and tables separately.
  SyncShapeBytes(data);
  return SerializeTldFile(data.coords, data.image.tables);
}

}  // namespace wellory::fuzz
