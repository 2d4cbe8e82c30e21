// The level select screen's picture: a 4 x 4 grid of level outlines.
#pragma once

#include <cstdint>

#include "data/level_image.h"
#include "display/line_raster.h"

namespace wellory {

// What the screen shows beyond the tables.
struct LevelSelectDrawing {
  int hovered = -1;           // the lit outline; outside 0..15 for none
  int swap_mark = -1;         // the outline marked for an exchange, or -1
  bool pulse = false;         // the hovered cell's pulsing box (window in front)
  std::uint32_t time_ms = 0;  // the clock the box pulses by
};

void DrawLevelThumbnail(Canvas& canvas, const ShapeTables& tables, int shape, int cx, int cy,
                        int colour);
// Outlines, grid and the pulsing box.
void DrawLevelSelect(Canvas& canvas, const ShapeTables& tables, const LevelSelectDrawing& drawing);

}  // namespace wellory
