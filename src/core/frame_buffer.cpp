#include "core/frame_buffer.h"

#include <cstring>

namespace wellory {

void SetPaletteEntry(FrameBuffer& frame, int index, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue) {
  if (index < 0 || index >= static_cast<int>(frame.palette.size())) return;
  PaletteEntry& entry = frame.palette[static_cast<std::size_t>(index)];
  entry.red = red;
  entry.green = green;
  entry.blue = blue;
  entry.reserved = 0;
}

void SetDefaultPalette(FrameBuffer& frame) {
  for (int s = 0; s < 16; ++s) {
    const auto v = static_cast<std::uint8_t>(16 * s);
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

// Rows compared eight bytes at a time (520 is a multiple of 8).
constexpr int kWordsPerRow = kFrameWidth / 8;
static_assert(kFrameWidth % 8 == 0, "rows are whole words");

std::uint64_t WordAt(const std::uint8_t* row, int word) {
  std::uint64_t value = 0;
  std::memcpy(&value, row + 8 * word, sizeof value);
  return value;
}

bool RowsDiffer(const std::uint8_t* a, const std::uint8_t* b, int y) {
  return std::memcmp(a + y * kFrameWidth, b + y * kFrameWidth, kFrameWidth) != 0;
}

}  // namespace

PixelRect ChangedRect(const std::uint8_t* shown, const std::uint8_t* next) {
  int top = 0;
  while (top < kFrameHeight && !RowsDiffer(shown, next, top)) ++top;
  if (top == kFrameHeight) return {};
  int bottom = kFrameHeight - 1;
  while (!RowsDiffer(shown, next, bottom)) --bottom;
  // The columns: the first and last differing word of any row in the band,
  // then the bytes at the rectangle's two edges.
  int first_word = kWordsPerRow;
  int last_word = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* a = shown + y * kFrameWidth;
    const std::uint8_t* b = next + y * kFrameWidth;
    for (int w = 0; w < first_word; ++w) {
      if (WordAt(a, w) != WordAt(b, w)) {
        first_word = w;
        break;
      }
    }
    for (int w = kWordsPerRow - 1; w > last_word; --w) {
      if (WordAt(a, w) != WordAt(b, w)) {
        last_word = w;
        break;
      }
    }
  }
  int left = 8 * (first_word + 1);
  int right = 8 * last_word - 1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* a = shown + y * kFrameWidth;
    const std::uint8_t* b = next + y * kFrameWidth;
    for (int x = 8 * first_word; x < left; ++x) {
      if (a[x] != b[x]) {
        left = x;
        break;
      }
    }
    for (int x = 8 * last_word + 7; x > right; --x) {
      if (a[x] != b[x]) {
        right = x;
        break;
      }
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

// One block fill, whatever the optimisation level: unoptimised builds (the
// sanitizer suite) would otherwise clear byte by byte.
void ClearFrame(FrameBuffer& frame) {
  std::memset(frame.pixels.data(), 0, frame.pixels.size());
}

}  // namespace wellory
