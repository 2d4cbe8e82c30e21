// The start-up animation: shrinking boxes, then a growing logo.
#pragma once

#include "app/editor.h"
#include "display/line_raster.h"

namespace wellory {

void DrawAttractBox(Canvas& canvas, double s, int colour);
void DrawLogo(Canvas& canvas, int cx, int cy, double s, int colour);
void RunBoxStep(Editor& editor);
void RunLogoStep(Editor& editor);
void RunAttractFrame(Editor& editor);

}  // namespace wellory
