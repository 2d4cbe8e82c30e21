// The frame's colour indices as the RGBA pixels a canvas takes, and the part
// of a frame that differs from the one shown before.
#pragma once

#include <cstdint>

#include "core/frame_buffer.h"

namespace wellory::web {

// Pixels x..x+width-1 of rows y..y+height-1; empty when width or height is 0.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The top-left width x height pixels of the frame (clipped to it) through
// its palette, one 32-bit word per pixel holding the bytes R, G, B, 255 in
// memory order, rows top-down with a stride of width.
void FrameToRgba(const FrameBuffer& frame, int width, int height, std::uint32_t* out);

// Only the pixels of rect (clipped to the frame), into out as above with a
// stride of stride words; the rest of out is left as it was.
void FrameToRgba(const FrameBuffer& frame, PixelRect rect, int stride, std::uint32_t* out);

// The smallest rectangle of the top-left width x height pixels (clipped to a
// frame) holding every pixel where two frames' indices (row stride
// kFrameWidth) differ; empty when none does.
PixelRect ChangedRect(const std::uint8_t* before, const std::uint8_t* after, int width, int height);

}  // namespace wellory::web
