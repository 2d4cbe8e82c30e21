// The in-memory image of ROM 118, the shape tables that live inside it, and
// the double-precision working coordinates that every edit changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace wellory {

inline constexpr int kShapeCount = 16;
inline constexpr int kPointCount = 16;
inline constexpr int kLevelCount = 16;
inline constexpr std::size_t kImageSize = 2048;
inline constexpr std::size_t kTablesOffset = 0x17C;
inline constexpr std::size_t kTablesSize = 896;
inline constexpr std::uint8_t kRomSignature[4] = {0x3B, 0x01, 0xCE, 0x3C};

// The 896 bytes at offset 0x17C of the image, field by field. Every member is
// a byte array, so the struct has no padding and its layout is the table's.
struct ShapeTables {
  std::uint8_t x_bytes[kShapeCount][kPointCount];
  std::uint8_t y_bytes[kShapeCount][kPointCount];
  std::uint8_t directions[kShapeCount][kPointCount];
  std::uint8_t level_shape[kLevelCount];
  std::uint8_t level_scale[kShapeCount];
  std::uint8_t y_origin[kShapeCount];
  std::uint8_t eye_y_lo[kShapeCount];
  std::uint8_t eye_y_hi[kShapeCount];
  std::uint8_t open_flag[kShapeCount];
  std::uint8_t length_lo[kShapeCount];
  std::uint8_t length_hi[kShapeCount];
};
static_assert(sizeof(ShapeTables) == kTablesSize);

// The whole 2048-byte image. The tables are a member at their own offset, so
// writing a table field writes the image and reaches the next saved ROM file.
struct LevelImage {
  std::uint8_t head[kTablesOffset];
  ShapeTables tables;
  std::uint8_t tail[kImageSize - kTablesOffset - kTablesSize];
};
static_assert(sizeof(LevelImage) == kImageSize);
static_assert(offsetof(LevelImage, tables) == kTablesOffset);

// The image as raw bytes (its object representation), for the file formats.
std::span<std::uint8_t, kImageSize> ImageBytes(LevelImage& image);
std::span<const std::uint8_t, kImageSize> ImageBytes(const LevelImage& image);
std::span<std::uint8_t, kTablesSize> TableBytes(ShapeTables& tables);
std::span<const std::uint8_t, kTablesSize> TableBytes(const ShapeTables& tables);

// The working coordinates, [shape][point], not limited to 0..255.
struct ShapeCoords {
  double shape_x[kShapeCount][kPointCount];
  double shape_y[kShapeCount][kPointCount];
};

// The level data as the editor holds it: the image and the working doubles.
struct LevelData {
  LevelImage image{};
  ShapeCoords coords{};
};

// Byte of a coordinate: v + 0.5 truncated, NaN and below 0 give 0, above 255
// gives 255.
std::uint8_t CoordinateByte(double v);

// bytes -> doubles, exactly, for all sixteen shapes.
void LoadShapeCoords(LevelData& data);
// doubles -> bytes with CoordinateByte, for all sixteen shapes.
void SyncShapeBytes(LevelData& data);

// The points either side of point p (0..15) going round the shape: segment p
// runs from p to NextPoint(p).
inline int NextPoint(int p) {
  return p == kPointCount - 1 ? 0 : p + 1;
}
inline int PreviousPoint(int p) {
  return p == 0 ? kPointCount - 1 : p - 1;
}
// Any whole number taken round the sixteen points: n mod 16 in 0..15.
inline int WrapPoint(int n) {
  return ((n % kPointCount) + kPointCount) % kPointCount;
}

// 15 for an open shape, 16 for a closed one.
int SegmentCount(const ShapeTables& tables, int shape);

// The signed 16-bit eye height of a shape, and writing it back as two bytes.
std::int16_t EyeHeight(const ShapeTables& tables, int shape);
void SetEyeHeight(ShapeTables& tables, int shape, std::uint16_t value);

}  // namespace wellory
