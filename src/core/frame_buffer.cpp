#include "core/frame_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace wellory {

void SetPaletteEntry(FrameBuffer& frame, int index, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue) {
  // An index outside 0..255 is ignored rather than wrapped.
  if (index < 0 || index >= static_cast<int>(frame.palette.size())) return;
  PaletteEntry& entry = frame.palette[static_cast<std::size_t>(index)];
  entry.red = red;
  entry.green = green;
  entry.blue = blue;
  entry.reserved = 0;
}

void SetDefaultPalette(FrameBuffer& frame) {
  for (int s = 0; s < 16; ++s) {
    // Shades step by 16, so s = 15 gives 240, which still fits a byte.
    const auto v = static_cast<std::uint8_t>(16 * s);
    // The first ramp is black throughout. Entries from 128 up are not written here and keep what
    // they held.
    SetPaletteEntry(frame, s, 0, 0, 0);
    SetPaletteEntry(frame, 16 + s, v, 0, 0);
    SetPaletteEntry(frame, 32 + s, v, 0, v);
    SetPaletteEntry(frame, 48 + s, 0, 0, v);
    SetPaletteEntry(frame, 64 + s, 0, v, v);
    SetPaletteEntry(frame, 80 + s, 0, v, 0);
    SetPaletteEntry(frame, 96 + s, v, v, 0);
    SetPaletteEntry(frame, 112 + s, v, v, v);
  }
}

namespace {

std::uint64_t Word(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The first index in [from, to) where the rows differ, or to; eight pixels
// at a time while they match.
int FirstDifference(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
  int x = from;
  while (x + 8 <= to && Word(a + x) == Word(b + x)) x += 8;
  while (x < to && a[x] == b[x]) ++x;
  return x;
}

// One past the last index in [from, to) where the rows differ, or from.
int LastDifferenceEnd(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
  int x = to;
  while (x - 8 >= from && Word(a + x - 8) == Word(b + x - 8)) x -= 8;
  while (x > from && a[x - 1] == b[x - 1]) --x;
  return x;
}

}  // namespace

PixelRect ChangedRect(const std::uint8_t* shown, const std::uint8_t* next, int width, int height) {
  width = std::clamp(width, 0, kFrameWidth);
  height = std::clamp(height, 0, kFrameHeight);
  int x0 = width, x1 = 0, y0 = -1, y1 = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* a = shown + static_cast<std::size_t>(y) * kFrameWidth;
    const std::uint8_t* b = next + static_cast<std::size_t>(y) * kFrameWidth;
    // Most rows are the same: one block compare each.
    if (std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) continue;
    if (y0 < 0) y0 = y;
    y1 = y + 1;
    // Only the parts not already known to differ: left of x0, right of x1.
    x0 = FirstDifference(a, b, 0, x0);
    x1 = LastDifferenceEnd(a, b, x1, width);
  }
  if (y0 < 0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// One block fill, whatever the optimisation level: unoptimised builds (the
// sanitizer suite) would otherwise clear byte by byte.
void ClearFrame(FrameBuffer& frame) {
  std::memset(frame.pixels.data(), 0, frame.pixels.size());
}

}  // namespace wellory
