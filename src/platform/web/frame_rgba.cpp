#include "frame_rgba.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace wellory::web {
namespace {

PixelRect ClippedToFrame(PixelRect rect) {
  const int x0 = std::max(rect.x, 0);
  const int y0 = std::max(rect.y, 0);
  const int x1 = std::min(rect.x + std::max(rect.width, 0), kFrameWidth);
  const int y1 = std::min(rect.y + std::max(rect.height, 0), kFrameHeight);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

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

void FrameToRgba(const FrameBuffer& frame, int width, int height, std::uint32_t* out) {
  const PixelRect whole = ClippedToFrame({0, 0, width, height});
  FrameToRgba(frame, whole, whole.width, out);
}

void FrameToRgba(const FrameBuffer& frame, PixelRect rect, int stride, std::uint32_t* out) {
  rect = ClippedToFrame(rect);
  if (rect.width == 0) return;
  std::array<std::uint32_t, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const PaletteEntry& e = frame.palette[i];
    const std::uint8_t bytes[4] = {e.red, e.green, e.blue, 255};
    std::memcpy(&colours[i], bytes, sizeof bytes);
  }
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const std::uint8_t* row = frame.pixels.data() + static_cast<std::size_t>(y) * kFrameWidth;
    std::uint32_t* to = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    for (int x = rect.x; x < rect.x + rect.width; ++x) to[x] = colours[row[x]];
  }
}

PixelRect ChangedRect(const std::uint8_t* before, const std::uint8_t* after, int width,
                      int height) {
  const PixelRect area = ClippedToFrame({0, 0, width, height});
  int x0 = area.width, x1 = 0, y0 = -1, y1 = -1;
  for (int y = 0; y < area.height; ++y) {
    const std::uint8_t* a = before + static_cast<std::size_t>(y) * kFrameWidth;
    const std::uint8_t* b = after + static_cast<std::size_t>(y) * kFrameWidth;
    const int first = FirstDifference(a, b, 0, area.width);
    if (first == area.width) continue;
    if (y0 < 0) y0 = y;
    y1 = y + 1;
    x0 = std::min(x0, first);
    // The right end: only the part not already known to differ.
    x1 = std::max(x1, LastDifferenceEnd(a, b, std::max(first, x1), area.width));
  }
  if (y0 < 0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace wellory::web
