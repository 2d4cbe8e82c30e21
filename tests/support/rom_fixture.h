// The synthetic ROM 118 image every test layer loads, made by code.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "data/level_files.h"
#include "data/level_image.h"

namespace wellory::testing {

// A valid image: the signature, a recognisable pattern outside the tables
// (byte i is i * 7 + 3), and sixteen distinct shapes. Shape s is a polygon of
// sixteen points around (128, 128) with radius 20 + 6 s, point p at p * 22.5
// degrees, rounded to whole bytes; shapes 0, 3, 6, 9, 12 and 15 are open;
// level_scale 10 + s, y_origin 120 + s, eye bytes 0x10 s (low) and FF for odd
// s, else 00 (high). Level L uses shape 15 - L, so that no level's number is
// its shape's. The derived tables keep the pattern: stale, as a save finds them.
inline LevelImage MakeFixtureImage() {
  LevelImage image{};
  auto bytes = ImageBytes(image);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = kRomSignature[i];
  ShapeTables& t = image.tables;
  for (int s = 0; s < kShapeCount; ++s) {
    for (int p = 0; p < kPointCount; ++p) {
      const double a = p * 6.28318530718 / 16.0;
      t.x_bytes[s][p] = static_cast<std::uint8_t>(128 + std::lround((20 + 6 * s) * std::cos(a)));
      t.y_bytes[s][p] = static_cast<std::uint8_t>(128 + std::lround((20 + 6 * s) * std::sin(a)));
    }
    t.level_scale[s] = static_cast<std::uint8_t>(10 + s);
    t.y_origin[s] = static_cast<std::uint8_t>(120 + s);
    t.eye_y_lo[s] = static_cast<std::uint8_t>(0x10 * s);
    t.eye_y_hi[s] = static_cast<std::uint8_t>(s % 2 ? 0xFF : 0x00);
    t.open_flag[s] = static_cast<std::uint8_t>(s % 3 == 0 ? 0xFF : 0);
  }
  for (int l = 0; l < kLevelCount; ++l) t.level_shape[l] = static_cast<std::uint8_t>(15 - l);
  return image;
}

// The shape the fixture gives a level: 15 - level.
inline int FixtureShapeOf(int level) {
  return MakeFixtureImage().tables.level_shape[level];
}

// The same image as the 2048 bytes of a ROM file.
inline std::vector<std::uint8_t> MakeRomBytes() {
  return SerializeRomImage(MakeFixtureImage());
}

// bytes with the byte at `at` set to value: a file damaged in one place.
inline std::vector<std::uint8_t> WithByte(std::vector<std::uint8_t> bytes, std::size_t at,
                                          std::uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

// bytes without their last byte: a file one byte short.
inline std::vector<std::uint8_t> WithoutLastByte(std::vector<std::uint8_t> bytes) {
  bytes.pop_back();
  return bytes;
}

}  // namespace wellory::testing
