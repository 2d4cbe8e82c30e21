// The one way pixels reach the frame: the symmetric double-step line walk.
#pragma once

#include "core/frame_buffer.h"

namespace wellory {

// A frame together with the scale every line end is multiplied by.
struct Canvas {
  FrameBuffer& frame;
  double window_scale = 1.0;
};

// Stores line_colour at (u, v), or at (v, u) when swapped, if inside the frame.
void PlotPixel(FrameBuffer& frame, int u, int v, bool swapped);

// Draws from (x1, y1) to (x2, y2) inclusive, in frame coordinates before
// scaling, with the low byte of colour.
void DrawLine(Canvas& canvas, int x1, int y1, int x2, int y2, int colour);

}  // namespace wellory
