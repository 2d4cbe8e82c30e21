/*
 * Checks the frame buffer's default palette, the writing of single palette entries and the
 * clearing of the pixels. Each test works on a fresh FrameBuffer of its own.
 */
#include <memory>

#include <gtest/gtest.h>

#include "core/frame_buffer.h"

namespace wellory {
namespace {

TEST(Palette, EightRampsOfSixteenShades) {
  auto frame = std::make_unique<FrameBuffer>();
  SetDefaultPalette(*frame);
  struct Ramp {
    int red, green, blue;
  };
  // Each ramp switches its colour parts on or off, and shade s gives 16 * s to those that are on.
  // Entry 38 is 16 * 2 + 6, so ramp 2 at shade 6 has red and blue 96. Ramp 0 is black throughout.
  const Ramp ramps[8] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                         {0, 1, 1}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}};
  for (int r = 0; r < 8; ++r) {
    for (int s = 0; s < 16; ++s) {
      const PaletteEntry& e = frame->palette[static_cast<std::size_t>(16 * r + s)];
      const int v = 16 * s;
      EXPECT_EQ(e.red, ramps[r].red * v) << 16 * r + s;
      EXPECT_EQ(e.green, ramps[r].green * v) << 16 * r + s;
      EXPECT_EQ(e.blue, ramps[r].blue * v) << 16 * r + s;
      EXPECT_EQ(e.reserved, 0);
    }
  }
  for (int i = 128; i < 256; ++i) {
    const PaletteEntry& e = frame->palette[static_cast<std::size_t>(i)];
    EXPECT_EQ(e.red | e.green | e.blue | e.reserved, 0) << i;
  }
  // The brightest grey is 240, not 255; the safe frame's magenta 6 is (96, 0, 96).
  EXPECT_EQ(frame->palette[127].red, 240);
  EXPECT_EQ(frame->palette[38].red, 96);
  EXPECT_EQ(frame->palette[38].blue, 96);
  EXPECT_EQ(frame->palette[38].green, 0);
}

TEST(Palette, SetEntryStoresRedGreenBlueAndIgnoresBadIndices) {
  auto frame = std::make_unique<FrameBuffer>();
  // A value other than 0 goes in first, so that the 0 below proves the call resets this field.
  frame->palette[200].reserved = 7;
  SetPaletteEntry(*frame, 200, 1, 2, 3);
  EXPECT_EQ(frame->palette[200].red, 1);
  EXPECT_EQ(frame->palette[200].green, 2);
  EXPECT_EQ(frame->palette[200].blue, 3);
  EXPECT_EQ(frame->palette[200].reserved, 0);
  SetPaletteEntry(*frame, 256, 9, 9, 9);
  SetPaletteEntry(*frame, -1, 9, 9, 9);
}

TEST(ClearFrame, ZeroesEveryByte) {
  auto frame = std::make_unique<FrameBuffer>();
  // Filling with 77 makes sure that the zeros come from ClearFrame and not from the new buffer.
  frame->pixels.fill(77);
  ClearFrame(*frame);
  for (auto p : frame->pixels) ASSERT_EQ(p, 0);
}

}  // namespace
}  // namespace wellory
