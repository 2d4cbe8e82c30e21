/*
 * Tests the palette, the clearing and the change detection of a FrameBuffer. The palette tests
 * compare stored entries with values worked out from a small table of ramps. The ChangedRect tests
 * hold two frames, the shown one and the next, and compare the fast answer with BoxOfChanges, a
 * plain scan of both frames, first on chosen spots and then on random ones. Each test makes its
 * own frames, so no state passes between tests.
 */
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/frame_buffer.h"

namespace wellory {
namespace {

TEST(Palette, EightRampsOfSixteenShades) {
  auto frame = std::make_unique<FrameBuffer>();
  SetDefaultPalette(*frame);
  // Each ramp holds a factor of 0 or 1 per colour, which is multiplied by the shade's brightness.
  struct Ramp {
    int red, green, blue;
  };
  const Ramp ramps[8] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                         {0, 1, 1}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}};
  for (int r = 0; r < 8; ++r) {
    for (int s = 0; s < 16; ++s) {
      const PaletteEntry& e = frame->palette[static_cast<std::size_t>(16 * r + s)];
      // Shades rise in steps of 16 from 0 to 240. Entry 38 is 16 * 2 + 6: ramp 2 at v = 96, so red
      // and blue are 96 and green is 0.
      const int v = 16 * s;
      EXPECT_EQ(e.red, ramps[r].red * v) << 16 * r + s;
      EXPECT_EQ(e.green, ramps[r].green * v) << 16 * r + s;
      EXPECT_EQ(e.blue, ramps[r].blue * v) << 16 * r + s;
      EXPECT_EQ(e.reserved, 0);
    }
  }
  for (int i = 128; i < 256; ++i) {
    const PaletteEntry& e = frame->palette[static_cast<std::size_t>(i)];
    // The OR is zero only when all four fields are zero, so one check covers the whole entry.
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
  // A nonzero value is put here first, so the check below proves that setting an entry clears the
  // reserved field.
  frame->palette[200].reserved = 7;
  SetPaletteEntry(*frame, 200, 1, 2, 3);
  EXPECT_EQ(frame->palette[200].red, 1);
  EXPECT_EQ(frame->palette[200].green, 2);
  EXPECT_EQ(frame->palette[200].blue, 3);
  EXPECT_EQ(frame->palette[200].reserved, 0);
  // These are the nearest indices outside 0 to 255. No value is compared afterwards; the calls
  // just have to return.
  SetPaletteEntry(*frame, 256, 9, 9, 9);
  SetPaletteEntry(*frame, -1, 9, 9, 9);
}

TEST(ClearFrame, ZeroesEveryByte) {
  auto frame = std::make_unique<FrameBuffer>();
  frame->pixels.fill(77);
  ClearFrame(*frame);
  for (auto p : frame->pixels) ASSERT_EQ(p, 0);
}

// The bounding box of the differing pixels, found pixel by pixel.
PixelRect BoxOfChanges(const FrameBuffer& a, const FrameBuffer& b) {
  // The box starts inside out, so the first differing pixel sets all four edges, and right stays
  // -1 if no pixel differs.
  int left = kFrameWidth, right = -1, top = kFrameHeight, bottom = -1;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      const auto at = static_cast<std::size_t>(y * kFrameWidth + x);
      if (a.pixels[at] == b.pixels[at]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  // Both edges belong to the box, hence the + 1: changes at x = 8 and x = 15 give a width of 8.
  return {left, top, right - left + 1, bottom - top + 1};
}

void ExpectSameRect(PixelRect got, PixelRect want, const std::string& what) {
  EXPECT_EQ(got.x, want.x) << what;
  EXPECT_EQ(got.y, want.y) << what;
  EXPECT_EQ(got.width, want.width) << what;
  EXPECT_EQ(got.height, want.height) << what;
}

TEST(ChangedRect, BoundsEveryChangedPixelAndNothingMore) {
  using Pixels = std::vector<std::pair<int, int>>;
  // The expected box isn't listed here but comes from BoxOfChanges. For example, changes at (7,
  // 100) and (8, 101) give x 7, y 100, width 2, height 2.
  const struct {
    const char* what;
    Pixels changed;
  } cases[] = {
      {"nothing", {}},
      {"the first pixel", {{0, 0}}},
      {"the last pixel", {{kFrameWidth - 1, kFrameHeight - 1}}},
      {"both ends of a word", {{8, 3}, {15, 3}}},
      {"either side of a word's edge", {{7, 100}, {8, 101}}},
      {"far corners", {{kFrameWidth - 1, 0}, {0, kFrameHeight - 1}}},
      {"a column", {{300, 10}, {300, 640}}},
      {"a row's last byte and the next row's first", {{kFrameWidth - 1, 5}, {0, 6}}},
  };
  auto shown = std::make_unique<FrameBuffer>();
  for (const auto& c : cases) {
    // The shown frame stays as it is throughout the loop, so the changes of one case don't leak
    // into the next.
    auto next = std::make_unique<FrameBuffer>(*shown);
    for (const auto& [x, y] : c.changed)
      next->pixels[static_cast<std::size_t>(y * kFrameWidth + x)] = 63;
    ExpectSameRect(ChangedRect(shown->pixels.data(), next->pixels.data()),
                   BoxOfChanges(*shown, *next), c.what);
  }
}

TEST(ChangedRect, MatchesThePixelByPixelBoxOnRandomChanges) {
  // The seed is fixed and the generator's sequence is set by the standard, so a failing round
  // fails again on the next run.
  std::mt19937 random(24);
  auto shown = std::make_unique<FrameBuffer>();
  for (auto& p : shown->pixels) p = static_cast<std::uint8_t>(random() % 128);
  for (int round = 0; round < 200; ++round) {
    auto next = std::make_unique<FrameBuffer>(*shown);
    // Zero to four writes; a count of zero also tests two equal frames.
    const int count = static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(random() % kFrameBytes);
      // The amount added is 1 to 127, so even when the byte wraps past 255 a single write leaves a
      // different value.
      next->pixels[at] = static_cast<std::uint8_t>(next->pixels[at] + 1 + random() % 127);
    }
    ExpectSameRect(ChangedRect(shown->pixels.data(), next->pixels.data()),
                   BoxOfChanges(*shown, *next), "round " + std::to_string(round));
    // The next round compares against this frame, so the changes pile up and pixel values move
    // beyond the initial 0 to 127.
    shown = std::move(next);
  }
}

}  // namespace
}  // namespace wellory
