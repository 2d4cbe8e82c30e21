// The start-up animation: shrinking boxes, then a growing logo.
#pragma once

#include <array>
#include <cstdint>

#include "core/editor.h"
#include "display/line_raster.h"

namespace wellory {

// One stroke of the logo in logo units: x 0..56, y 0..12, y downward.
struct LogoSegment {
  std::uint8_t x1, y1, x2, y2;
};
// The 23 strokes of the block letters W E L L O R Y.
extern const std::array<LogoSegment, 23> kLogoSegments;

void DrawAttractBox(Canvas& canvas, double s, int colour);
void DrawLogo(Canvas& canvas, int cx, int cy, double s, int colour);
void RunBoxStep(Editor& editor);
void RunLogoStep(Editor& editor);
void RunAttractFrame(Editor& editor);

}  // namespace wellory
