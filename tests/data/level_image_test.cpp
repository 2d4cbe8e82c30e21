/*
 * Checks the conversion between the coordinate bytes of a level image and the doubles edited in
 * their place. LoadShapeCoords fills the doubles from the bytes and SyncShapeBytes rounds them
 * back, so an edit reaches the image at the sync and a later load sees the rounded value. The last
 * tests treat the tables as a view of the image's bytes, where a write through one side shows on
 * the other.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "data/level_image.h"

namespace wellory {
namespace {

TEST(CoordinateByte, RoundsHalfUpAndClamps) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int expected;
  };
  const Case cases[] = {
      {127.5, 128},      {127.49, 127},
      {-0.5, 0},         {-0.6, 0},
      {254.5, 255},      {254.49, 254},
      {300.0, 255},      {-300.0, 0},
      {0.0, 0},          {-0.0, 0},
      {255.0, 255},      {0.4999, 0},
      {inf, 255},        {-inf, 0},
      {1e300, 255},      {-1e300, 0},
      {100.4, 100},      {100.5, 101},
      {std::nan(""), 0}, {std::numeric_limits<double>::denorm_min(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CoordinateByte(c.v), c.expected) << "v = " << c.v;
}

TEST(ShapeCoordsConversion, NothingLoadedStaysZero) {
  LevelData data;
  LoadShapeCoords(data);
  SyncShapeBytes(data);
  for (std::uint8_t b : ImageBytes(data.image)) ASSERT_EQ(b, 0);
  for (int s = 0; s < kShapeCount; ++s)
    for (int p = 0; p < kPointCount; ++p) {
      ASSERT_EQ(data.coords.shape_x[s][p], 0.0);
      ASSERT_EQ(data.coords.shape_y[s][p], 0.0);
    }
}

TEST(ShapeCoordsConversion, LoadIsExactAndSyncRewritesOnlyCoordinateBytes) {
  LevelData data;
  auto bytes = ImageBytes(data.image);
  // The factor 13 is odd, so 256 bytes in a row hold 256 different values and a table read from a
  // shifted offset shows up as a mismatch.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
  LoadShapeCoords(data);
  for (int s = 0; s < kShapeCount; ++s)
    for (int p = 0; p < kPointCount; ++p) {
      ASSERT_EQ(data.coords.shape_x[s][p], data.image.tables.x_bytes[s][p]);
      ASSERT_EQ(data.coords.shape_y[s][p], data.image.tables.y_bytes[s][p]);
    }

  // A full copy taken before the edits, so that the loop below can tell a changed byte from an
  // untouched one anywhere in the image.
  const LevelImage before = data.image;
  data.coords.shape_x[3][4] = 100.5;
  data.coords.shape_y[15][15] = -7.0;
  SyncShapeBytes(data);
  const auto after = ImageBytes(data.image);
  const auto old = ImageBytes(before);
  // Rows are 16 bytes long and the y table starts 0x100 after the x table: [3][4] is byte 52 of x,
  // [15][15] the last byte of y.
  const std::size_t x34 = kTablesOffset + 3 * 16 + 4;
  const std::size_t y1515 = kTablesOffset + 0x100 + 15 * 16 + 15;
  for (std::size_t i = 0; i < kImageSize; ++i) {
    if (i == x34) {
      EXPECT_EQ(after[i], 101);
    } else if (i == y1515) {
      EXPECT_EQ(after[i], 0);
    } else {
      ASSERT_EQ(after[i], old[i]) << "byte " << i;
    }
  }
}

TEST(ShapeCoordsConversion, LoadSnapsFractionsToTheirBytes) {
  LevelData data;
  data.coords.shape_x[0][0] = 100.4;
  data.coords.shape_y[0][0] = 100.5;
  SyncShapeBytes(data);
  LoadShapeCoords(data);
  EXPECT_EQ(data.coords.shape_x[0][0], 100.0);
  EXPECT_EQ(data.coords.shape_y[0][0], 101.0);
}

TEST(ShapeTablesFields, SegmentCountAndEyeHeight) {
  ShapeTables t{};
  EXPECT_EQ(SegmentCount(t, 2), 16);
  // Both 0xFF and 1 open the shape, which then loses one of its 16 segments.
  t.open_flag[2] = 0xFF;
  EXPECT_EQ(SegmentCount(t, 2), 15);
  t.open_flag[2] = 1;
  EXPECT_EQ(SegmentCount(t, 2), 15);

  SetEyeHeight(t, 5, 0xFFFE);
  EXPECT_EQ(t.eye_y_lo[5], 0xFE);
  EXPECT_EQ(t.eye_y_hi[5], 0xFF);
  EXPECT_EQ(EyeHeight(t, 5), -2);
  SetEyeHeight(t, 5, 0x1234);
  EXPECT_EQ(EyeHeight(t, 5), 0x1234);
  t.eye_y_hi[5] = 0x80;
  t.eye_y_lo[5] = 0x00;
  EXPECT_EQ(EyeHeight(t, 5), -32768);
}

TEST(ShapeTablesFields, TablesAreTheImagesOwnBytes) {
  LevelImage image{};
  image.tables.level_shape[0] = 9;
  EXPECT_EQ(ImageBytes(image)[0x47C], 9);
  ImageBytes(image)[0x4CC] = 0xFF;
  EXPECT_EQ(image.tables.open_flag[0], 0xFF);
  EXPECT_EQ(TableBytes(image.tables).data(), ImageBytes(image).data() + kTablesOffset);
}

}  // namespace
}  // namespace wellory
