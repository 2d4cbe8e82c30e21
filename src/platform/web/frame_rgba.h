// The frame's colour indices as the RGBA pixels a canvas takes.
#pragma once

#include <cstdint>

#include "core/frame_buffer.h"

namespace wellory::web {

// The top-left width x height pixels of the frame (clipped to it) through
// its palette, one 32-bit word per pixel holding the bytes R, G, B, 255 in
// memory order, rows top-down with a stride of width.
void FrameToRgba(const FrameBuffer& frame, int width, int height, std::uint32_t* out);

// Only the pixels of rect (clipped to the frame), into out as above with a
// stride of stride words; the rest of out is left as it was.
void FrameToRgba(const FrameBuffer& frame, PixelRect rect, int stride, std::uint32_t* out);

}  // namespace wellory::web
