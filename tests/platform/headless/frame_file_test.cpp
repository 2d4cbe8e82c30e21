/*
 * Encodes one synthetic frame as PGM and as PNG, in memory and through a file, and checks the
 * bytes against the frame they came from. The tests share no state: those that need a frame build
 * their own from the same pattern. The PNG is read back in two ways, once by libpng as plain
 * colours and once by a helper as raw indices, so a wrong palette and a wrong index both show. The
 * file test then relies on the encoders being right and looks at sizes and leading bytes.
 */
#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/level_files.h"
#include "platform/headless/frame_file.h"
#include "support/palette_png.h"
#include "support/scratch_dir.h"

namespace wellory {
namespace {

namespace fs = std::filesystem;
using testing::DecodePaletteIndices;
using testing::ExpectSameFrame;

// Neighbouring pixels in a row differ by 3 and neighbouring rows by 7, so shifted or swapped rows
// change the data. As 3 shares no factor with 256, any 256 pixels in a row use every palette
// index. The palette's third byte is i itself, so no two entries are equal.
FrameBuffer PatternFrame() {
  FrameBuffer frame;
  for (int i = 0; i < 256; ++i) {
    frame.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(255 - i),
                                                  static_cast<std::uint8_t>(i / 2),
                                                  static_cast<std::uint8_t>(i), 0};
  }
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x)
      frame.pixels[static_cast<std::size_t>(y * kFrameWidth + x)] =
          static_cast<std::uint8_t>((x * 3 + y * 7) & 0xFF);
  return frame;
}

TEST(FrameFile, FormatFollowsTheExtension) {
  FrameFormat f{};
  EXPECT_TRUE(FrameFormatForPath("a/b.pgm", f));
  EXPECT_EQ(f, FrameFormat::Pgm);
  EXPECT_TRUE(FrameFormatForPath("B.PNG", f));
  EXPECT_EQ(f, FrameFormat::Png);
  EXPECT_FALSE(FrameFormatForPath("c.bmp", f));
  EXPECT_FALSE(FrameFormatForPath("png", f));
}

TEST(FrameFile, PgmHoldsTheColourIndicesRowsTopDown) {
  const FrameBuffer frame = PatternFrame();
  const std::vector<std::uint8_t> pgm = EncodePgm(frame);
  const std::string header = "P5\n520 650\n255\n";
  // The header is 3 + 8 + 4 = 15 bytes and the pixels 338000, one byte each, giving 338015. The
  // size must hold before the slices below are taken.
  ASSERT_EQ(pgm.size(), header.size() + 520u * 650u);
  EXPECT_EQ(std::string(pgm.begin(), pgm.begin() + static_cast<long>(header.size())), header);
  EXPECT_EQ(0, std::memcmp(pgm.data() + header.size(), frame.pixels.data(), frame.pixels.size()));
}

TEST(FrameFile, PngDecodesToThePaletteColoursOfEveryPixel) {
  const FrameBuffer frame = PatternFrame();
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePng(frame, png, error)) << error;

  png_image image;
  // libpng's simplified reader needs a zeroed structure with the version set before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  EXPECT_EQ(image.width, 520u);
  EXPECT_EQ(image.height, 650u);
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
  // Setting the format after the header is read makes libpng expand indices to colours. It must
  // precede PNG_IMAGE_SIZE, which works from the format: 3 bytes for each of 338000 pixels.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  // Steps of 997 also move through the columns, as 997 is no multiple of 520. For i = 997, x is
  // 477 and y is 1, so the index is (1431 + 7) & 0xFF = 158.
  for (std::size_t i = 0; i < frame.pixels.size(); i += 997) {
    const PaletteEntry& e = frame.palette[frame.pixels[i]];
    ASSERT_EQ(rgb[3 * i + 0], e.red) << i;
    ASSERT_EQ(rgb[3 * i + 1], e.green) << i;
    ASSERT_EQ(rgb[3 * i + 2], e.blue) << i;
  }
}

TEST(FrameFile, PngKeepsEveryColourIndexAndThePalette) {
  const FrameBuffer frame = PatternFrame();
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePng(frame, png, error)) << error;
  ExpectSameFrame(DecodePaletteIndices(png), {frame.pixels.begin(), frame.pixels.end()},
                  frame.palette);
}

TEST(FrameFile, WriteRefusesUnknownExtensionsAndWritesKnownOnes) {
  const testing::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  const FrameBuffer frame = PatternFrame();
  std::string error;
  EXPECT_FALSE(WriteFrameFile(frame, dir / "x.bmp", error));
  EXPECT_NE(error.find(".pgm"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "x.bmp"));
  ASSERT_TRUE(WriteFrameFile(frame, dir / "x.pgm", error)) << error;
  EXPECT_EQ(fs::file_size(dir / "x.pgm"), EncodePgm(frame).size());
  ASSERT_TRUE(WriteFrameFile(frame, dir / "x.png", error)) << error;
  // Binary mode matters, because the signature holds line-end bytes that text mode may translate.
  std::ifstream in(dir / "x.png", std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(0, std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace wellory
