/*
 * Turns palette indices into 32-bit pixels through a colour table built once per call. Both
 * overloads clip first, and the one without a rectangle delegates to the other.
 */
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
  // The far edge comes from the unclipped x: x -5 with width 20 covers 0 to 15, not 0 to 20.
  const int x1 = std::min(rect.x + std::max(rect.width, 0), kFrameWidth);
  const int y1 = std::min(rect.y + std::max(rect.height, 0), kFrameHeight);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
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
    // Copying the bytes keeps them in memory order whatever the machine's byte order.
    std::memcpy(&colours[i], bytes, sizeof bytes);
  }
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const std::uint8_t* row = frame.pixels.data() + static_cast<std::size_t>(y) * kFrameWidth;
    // Positions in out are the frame's, not relative to rect: pixel (10, 2) at stride 100 goes to
    // word 210.
    std::uint32_t* to = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    for (int x = rect.x; x < rect.x + rect.width; ++x) to[x] = colours[row[x]];
  }
}

}  // namespace wellory::web
