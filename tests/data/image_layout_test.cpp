/*
 * Holds the in-memory structs to the fixed byte layout of the image, on which the level file tests
 * rely when they patch raw bytes, for instance level_shape at 0x47C.
 */
#include <cstddef>

#include <gtest/gtest.h>

#include "data/level_image.h"

namespace wellory {
namespace {

// Every table field sits at its place in the 2048-byte image.
TEST(ImageLayout, TableFieldsSitAtTheirImageOffsets) {
  struct Field {
    std::size_t offset;
    std::size_t expected;
  };
  // Each offset adds the place of tables in the image to the field's place in ShapeTables. The
  // first three fields are 16 by 16 bytes, hence steps of 0x100; the later ones follow each other
  // in steps of 0x10.
  const Field fields[] = {
      {offsetof(LevelImage, tables) + offsetof(ShapeTables, x_bytes), 0x17C},
      {offsetof(LevelImage, tables) + offsetof(ShapeTables, y_bytes), 0x27C},
      {offsetof(LevelImage, tables) + offsetof(ShapeTables, directions), 0x37C},
      {offsetof(LevelImage, tables) + offsetof(ShapeTables, level_shape), 0x47C},
      {offsetof(LevelImage, tables) + offsetof(ShapeTables, level_scale), 0x48C},
      {offsetof(LevelImage, tables) + offsetof(ShapeTables, y_origin), 0x49C},
      {offsetof(LevelImage, tables) + offsetof(ShapeTables, eye_y_lo), 0x4AC},
      {offsetof(LevelImage, tables) + offsetof(ShapeTables, eye_y_hi), 0x4BC},
      {offsetof(LevelImage, tables) + offsetof(ShapeTables, open_flag), 0x4CC},
      {offsetof(LevelImage, tables) + offsetof(ShapeTables, length_lo), 0x4DC},
      {offsetof(LevelImage, tables) + offsetof(ShapeTables, length_hi), 0x4EC},
  };
  for (const Field& f : fields) EXPECT_EQ(f.offset, f.expected);
  EXPECT_EQ(sizeof(LevelImage), 2048u);
}

}  // namespace
}  // namespace wellory
