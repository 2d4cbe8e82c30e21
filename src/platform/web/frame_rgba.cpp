/*
 * Converts indexed pixels to RGBA by resolving the palette once into 256 ready words, so each
 * pixel costs one lookup.
 */
#include "frame_rgba.h"

#include <array>
#include <cstring>

namespace wellory::web {

void FrameToRgba(const FrameBuffer& frame, int width, int height, std::uint32_t* out) {
  if (width > kFrameWidth) width = kFrameWidth;
  if (height > kFrameHeight) height = kFrameHeight;
  if (width <= 0 || height <= 0) return;
  std::array<std::uint32_t, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const PaletteEntry& e = frame.palette[i];
    const std::uint8_t bytes[4] = {e.red, e.green, e.blue, 255};
    // Copying bytes keeps R first in memory whatever the machine's byte order.
    std::memcpy(&colours[i], bytes, sizeof bytes);
  }
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = frame.pixels.data() + static_cast<std::size_t>(y) * kFrameWidth;
    // Source rows lie kFrameWidth apart, but output rows are packed at the clipped width.
    std::uint32_t* to = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) to[x] = colours[row[x]];
  }
}

}  // namespace wellory::web
