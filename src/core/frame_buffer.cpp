/*
 * Edits the colour table and clears the picture. The palette functions leave the pixel indices
 * alone, so a palette change recolours what is already drawn.
 */
#include "core/frame_buffer.h"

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

// One block fill, whatever the optimisation level: unoptimised builds (the
// sanitizer suite) would otherwise clear byte by byte.
void ClearFrame(FrameBuffer& frame) {
  std::memset(frame.pixels.data(), 0, frame.pixels.size());
}

}  // namespace wellory
