// The level select screen: a 4 x 4 grid of level outlines.
#pragma once

#include "app/editor.h"
#include "display/line_raster.h"

namespace wellory {

void DrawLevelThumbnail(Canvas& canvas, const ShapeTables& tables, int shape, int cx, int cy,
                        int colour);
// One frame of the screen: hover, title, outlines, grid, pulsing box, clicks.
void RunLevelSelectFrame(Editor& editor);

}  // namespace wellory
