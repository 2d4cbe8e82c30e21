/*
 * Encodes indexed frames as PGM and PNG and checks that the bytes give back the same picture. The
 * unit tests share one synthetic frame from PatternFrame. A PNG is read back in two ways:
 * DecodePaletteIndices uses the low-level libpng reader to recover raw indices and palette for
 * ExpectSameFrame, and one test uses the simplified libpng API to check the final RGB colours.
 * Another test runs the command line tool and compares its PNG with its PGM.
 */
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/level_files.h"
#include "platform/headless/frame_file.h"
#include "support/scratch_dir.h"
#include "support/tool_runner.h"

namespace wellory {
namespace {

namespace fs = std::filesystem;

// Red falls as blue rises, so no two palette entries are equal and a swapped channel shows up:
// entry 10 is {245, 5, 10, 0}.
FrameBuffer PatternFrame() {
  FrameBuffer frame;
  for (int i = 0; i < 256; ++i) {
    frame.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(255 - i),
                                                  static_cast<std::uint8_t>(i / 2),
                                                  static_cast<std::uint8_t>(i), 0};
  }
  // Neighbours differ by 3 across and 7 down, modulo 256, so shifted or transposed rows do not
  // match. Pixel (100, 10) gets 370 & 0xFF = 114.
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x)
      frame.pixels[static_cast<std::size_t>(y * kFrameWidth + x)] =
          static_cast<std::uint8_t>((x * 3 + y * 7) & 0xFF);
  return frame;
}

// A palette PNG read back without any transform: its rows of colour indices
// and its palette, as the file holds them.
struct DecodedPng {
  // Set only after the whole file was read; when it is false the other fields may be partly
  // filled.
  bool ok = false;
  int width = 0, height = 0;
  std::vector<std::uint8_t> indices;
  std::vector<png_color> palette;
};

// A read cursor over bytes it does not own; the vector must outlive the decode.
struct PngSource {
  const std::vector<std::uint8_t>* bytes = nullptr;
  std::size_t at = 0;
};

// libpng gets no byte count back, so the callback must deliver exactly length bytes or raise an
// error.
void ReadFromSource(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // Since at never passes the size, the subtraction cannot wrap. png_error does not return; it
  // jumps to the setjmp in DecodeInto, so the copy below never reads past the end.
  if (source->bytes->size() - source->at < length) png_error(png, "truncated");
  std::memcpy(data, source->bytes->data() + source->at, length);
  source->at += length;
}

// libpng reports errors by longjmp; everything that must be destroyed lives
// in the caller.
bool DecodeInto(png_structp png, png_infop info, PngSource& source, DecodedPng& out,
                std::vector<png_bytep>& rows) {
  // Must come before the other libpng calls here, since an error in one of them lands on this line
  // with a nonzero value.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, ReadFromSource);
  png_read_info(png, info);
  // The buffer below has one byte per pixel. Lower depths would pack several indices into a byte,
  // and true colour rows would overrun it.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 8) {
    return false;
  }
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp palette = nullptr;
  int entries = 0;
  png_get_PLTE(png, info, &palette, &entries);
  // The palette belongs to info, which the caller destroys, so it is copied here.
  out.palette.assign(palette, palette + entries);
  // Sized before the row pointers are taken, because a later resize could leave them dangling.
  out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
  rows.resize(static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        out.indices.data() + static_cast<std::size_t>(y) * out.width;
  }
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so a file cut off after its pixels fails too.
  png_read_end(png, nullptr);
  return true;
}

DecodedPng DecodePaletteIndices(const std::vector<std::uint8_t>& bytes) {
  DecodedPng out;
  PngSource source{&bytes, 0};
  std::vector<png_bytep> rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info) out.ok = DecodeInto(png, info, source, out, rows);
  // Reached on success and failure alike; libpng accepts null structs here, so a failed creation
  // needs no separate path.
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

// A failed ASSERT leaves only this helper, not the calling test. The size checks come first
// because the palette loop indexes 256 entries.
void ExpectSameFrame(const DecodedPng& png, const std::vector<std::uint8_t>& indices,
                     const std::array<PaletteEntry, 256>& palette) {
  ASSERT_TRUE(png.ok);
  ASSERT_EQ(png.width, kFrameWidth);
  ASSERT_EQ(png.height, kFrameHeight);
  // Compared as a bool so that a mismatch does not print 338000 values.
  EXPECT_TRUE(png.indices == indices);
  ASSERT_EQ(png.palette.size(), 256u);
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(png.palette[i].red, palette[i].red) << i;
    EXPECT_EQ(png.palette[i].green, palette[i].green) << i;
    EXPECT_EQ(png.palette[i].blue, palette[i].blue) << i;
  }
}

TEST(FrameFile, FormatFollowsTheExtension) {
  FrameFormat f{};
  EXPECT_TRUE(FrameFormatForPath("a/b.pgm", f));
  EXPECT_EQ(f, FrameFormat::Pgm);
  // The extension is matched without regard to case, while a bare "png" without a dot has no
  // extension.
  EXPECT_TRUE(FrameFormatForPath("B.PNG", f));
  EXPECT_EQ(f, FrameFormat::Png);
  EXPECT_FALSE(FrameFormatForPath("c.bmp", f));
  EXPECT_FALSE(FrameFormatForPath("png", f));
}

TEST(FrameFile, PgmHoldsTheColourIndicesRowsTopDown) {
  const FrameBuffer frame = PatternFrame();
  const std::vector<std::uint8_t> pgm = EncodePgm(frame);
  const std::string header = "P5\n520 650\n255\n";
  // The header is 15 bytes, so the file is 15 + 338000 = 338015 bytes.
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
  // The simplified API requires a zeroed struct with its version set before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  EXPECT_EQ(image.width, 520u);
  EXPECT_EQ(image.height, 650u);
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
  // Set after the stored format was checked and before the buffer is sized, since PNG_IMAGE_SIZE
  // depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  // Checks a sample of 340 pixels; 997 shares no factor with the width of 520, so the samples
  // wander across the columns.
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

// A real picture, long runs and thin lines: the PNG the tool writes holds
// exactly the indices of its PGM, through the editor's palette.
TEST(FrameFile, RenderedGridPngDecodesToTheSameIndicesAsItsPgm) {
  const testing::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  // Creates d.118, which both renders below read.
  ASSERT_EQ(testing::RunTool(dir, {"demo", "d.118"}).exit_code, 0);
  for (const char* out : {"grid.png", "grid.pgm"}) {
    const auto run = testing::RunTool(
        dir, {"render", "d.118", "--grid", "--hover", "6", "--mark", "11", "--out", out});
    ASSERT_EQ(run.exit_code, 0) << run.err;
  }
  std::vector<std::uint8_t> png;
  std::vector<std::uint8_t> pgm;
  std::string error;
  ASSERT_TRUE(ReadFileBytes(dir / "grid.png", png, error)) << error;
  ASSERT_TRUE(ReadFileBytes(dir / "grid.pgm", pgm, error)) << error;
  const std::size_t header = std::string("P5\n520 650\n255\n").size();
  ASSERT_EQ(pgm.size(), header + kFrameBytes);
  // A PGM carries no palette, so the expected colours come from the default one.
  FrameBuffer editor_palette;
  SetDefaultPalette(editor_palette);
  ExpectSameFrame(DecodePaletteIndices(png), {pgm.begin() + static_cast<long>(header), pgm.end()},
                  editor_palette.palette);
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
  std::ifstream in(dir / "x.png", std::ios::binary);
  // Zeroed so that a short read cannot match the signature.
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(0, std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8));
}

}  // namespace
}  // namespace wellory
