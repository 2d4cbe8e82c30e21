// The start-up animation's picture: shrinking boxes, then a growing logo.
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

// The factor between one box (or logo) copy and the next.
inline constexpr double kAttractBoxStep = 1.1;
inline constexpr double kAttractLogoStep = 1.05;

// The animation as a frame draws it.
struct AttractDrawing {
  AttractPhase phase = AttractPhase::BoxPhase;
  double scale = 1.0;   // of the smallest box, or of the front logo
  int copies = 16;      // boxes or logos drawn
  int frame_count = 0;  // frames since the start, for the colour cycle
};

void DrawAttractBox(Canvas& canvas, double s, int colour);
void DrawLogo(Canvas& canvas, int cx, int cy, double s, int colour);
// Every copy of the frame's boxes or logos.
void DrawAttract(Canvas& canvas, const AttractDrawing& drawing);

}  // namespace wellory
