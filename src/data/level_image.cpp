/*
 * Gives byte views of the image and its tables, and converts between stored bytes and the values
 * edited. Edits change the doubles; SyncShapeBytes must run before those changes show in the image
 * bytes, and LoadShapeCoords goes the other way, dropping any fractions the doubles held.
 */
#include "data/level_image.h"

namespace wellory {

// A view, not a copy: writes through it change the image, and it must not outlive it.
std::span<std::uint8_t, kImageSize> ImageBytes(LevelImage& image) {
  return std::span<std::uint8_t, kImageSize>(reinterpret_cast<std::uint8_t*>(&image), kImageSize);
}

std::span<const std::uint8_t, kImageSize> ImageBytes(const LevelImage& image) {
  return std::span<const std::uint8_t, kImageSize>(reinterpret_cast<const std::uint8_t*>(&image),
                                                   kImageSize);
}

std::span<std::uint8_t, kTablesSize> TableBytes(ShapeTables& tables) {
  return std::span<std::uint8_t, kTablesSize>(reinterpret_cast<std::uint8_t*>(&tables),
                                              kTablesSize);
}

std::span<const std::uint8_t, kTablesSize> TableBytes(const ShapeTables& tables) {
  return std::span<const std::uint8_t, kTablesSize>(reinterpret_cast<const std::uint8_t*>(&tables),
                                                    kTablesSize);
}

// Rounds halves up: 12.5 becomes 13.0 and gives 13, while 12.4 becomes 12.9 and gives 12.
std::uint8_t CoordinateByte(double v) {
  const double t = v + 0.5;
  // The negated test also catches NaN, for which every comparison is false.
  if (!(t >= 0.0)) return 0;
  // Converting a double too large for the byte would be undefined, so this must come before the
  // cast.
  if (t > 255.0) return 255;
  return static_cast<std::uint8_t>(t);  // 0 <= t <= 255: truncation is defined
}

void LoadShapeCoords(LevelData& data) {
  const ShapeTables& tables = data.image.tables;
  for (int s = 0; s < kShapeCount; ++s) {
    for (int p = 0; p < kPointCount; ++p) {
      data.coords.shape_x[s][p] = static_cast<double>(tables.x_bytes[s][p]);
      data.coords.shape_y[s][p] = static_cast<double>(tables.y_bytes[s][p]);
    }
  }
}

// After LoadShapeCoords this gives back the same bytes, since 7 becomes 7.5 and truncates to 7.
void SyncShapeBytes(LevelData& data) {
  ShapeTables& tables = data.image.tables;
  for (int s = 0; s < kShapeCount; ++s) {
    for (int p = 0; p < kPointCount; ++p) {
      tables.x_bytes[s][p] = CoordinateByte(data.coords.shape_x[s][p]);
      tables.y_bytes[s][p] = CoordinateByte(data.coords.shape_y[s][p]);
    }
  }
}

// Any nonzero flag means open; the segment from point 15 back to point 0 is then left out.
int SegmentCount(const ShapeTables& tables, int shape) {
  return tables.open_flag[shape] != 0 ? 15 : 16;
}

// High byte FF and low byte F0 make 0xFFF0, which reads as -16. shape must be 0..15.
std::int16_t EyeHeight(const ShapeTables& tables, int shape) {
  const auto raw =
      static_cast<std::uint16_t>((tables.eye_y_hi[shape] << 8) | tables.eye_y_lo[shape]);
  return static_cast<std::int16_t>(raw);  // two's complement, defined since C++20
}

// Takes the unsigned pattern, so -16 is passed as 65520 and stored as F0, FF.
void SetEyeHeight(ShapeTables& tables, int shape, std::uint16_t value) {
  tables.eye_y_lo[shape] = static_cast<std::uint8_t>(value & 0xFF);
  tables.eye_y_hi[shape] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace wellory
