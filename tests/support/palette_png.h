// Reads a palette PNG back as the file holds it, for tests of the frames
// the editor and the tool write.
#pragma once

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/frame_buffer.h"

namespace wellory::testing {

// A palette PNG read back without any transform: its rows of colour indices
// and its palette, as the file holds them.
struct DecodedPng {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<std::uint8_t> indices;
  std::vector<png_color> palette;
};

struct PngSource {
  const std::vector<std::uint8_t>* bytes = nullptr;
  std::size_t at = 0;
};

inline void ReadFromSource(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->bytes->size() - source->at < length) png_error(png, "truncated");
  std::memcpy(data, source->bytes->data() + source->at, length);
  source->at += length;
}

// libpng reports errors by longjmp; everything that must be destroyed lives
// in the caller.
inline bool DecodeInto(png_structp png, png_infop info, PngSource& source, DecodedPng& out,
                       std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, ReadFromSource);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 8) {
    return false;
  }
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp palette = nullptr;
  int entries = 0;
  png_get_PLTE(png, info, &palette, &entries);
  out.palette.assign(palette, palette + entries);
  out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
  rows.resize(static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        out.indices.data() + static_cast<std::size_t>(y) * out.width;
  }
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}

inline DecodedPng DecodePaletteIndices(const std::vector<std::uint8_t>& bytes) {
  DecodedPng out;
  PngSource source{&bytes, 0};
  std::vector<png_bytep> rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info) out.ok = DecodeInto(png, info, source, out, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

inline void ExpectSameFrame(const DecodedPng& png, const std::vector<std::uint8_t>& indices,
                            const std::array<PaletteEntry, 256>& palette) {
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(png.width, kFrameWidth);
  ASSERT_EQ(png.height, kFrameHeight);
  EXPECT_TRUE(png.indices == indices);
  ASSERT_EQ(png.palette.size(), 256u);
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(png.palette[i].red, palette[i].red) << i;
    EXPECT_EQ(png.palette[i].green, palette[i].green) << i;
    EXPECT_EQ(png.palette[i].blue, palette[i].blue) << i;
  }
}

}  // namespace wellory::testing
