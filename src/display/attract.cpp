#include "display/attract.h"

#include "base/trunc_int.h"

namespace wellory {

// W E L L O R Y, letters 6 to 8 units wide with gaps of 2.
const std::array<LogoSegment, 23> kLogoSegments = {{
    // W
    {0, 0, 2, 12},
    {2, 12, 4, 4},
    {4, 4, 6, 12},
    {6, 12, 8, 0},
    // E
    {10, 0, 10, 12},
    {10, 0, 16, 0},
    {10, 6, 15, 6},
    {10, 12, 16, 12},
    // L
    {18, 0, 18, 12},
    {18, 12, 23, 12},
    // L
    {25, 0, 25, 12},
    {25, 12, 30, 12},
    // O
    {32, 0, 38, 0},
    {38, 0, 38, 12},
    {38, 12, 32, 12},
    {32, 12, 32, 0},
    // R: stem, a pointed bowl and the leg
    {40, 12, 40, 0},
    {40, 0, 46, 3},
    {46, 3, 40, 6},
    {40, 6, 46, 12},
    // Y
    {48, 0, 52, 6},
    {56, 0, 52, 6},
    {52, 6, 52, 12},
}};

namespace {

constexpr int kLogoCentreX = 260;
constexpr int kLogoCentreY = 320;
constexpr int kFrontLogoColour = 127;

}  // namespace

void DrawAttractBox(Canvas& canvas, double s, int colour) {
  const int left = TruncToInt(-260.0 * s) + 260;
  const int right = TruncToInt(260.0 * s) + 260;
  const int top = TruncToInt(-325.0 * s) + 325;
  const int bottom = TruncToInt(325.0 * s) + 325;
  DrawLine(canvas, left, top, right, top, colour);
  DrawLine(canvas, right, top, right, bottom, colour);
  DrawLine(canvas, right, bottom, left, bottom, colour);
  DrawLine(canvas, left, bottom, left, top, colour);
}

void DrawLogo(Canvas& canvas, int cx, int cy, double s, int colour) {
  for (const LogoSegment& g : kLogoSegments) {
    DrawLine(canvas, cx + TruncToInt((g.x1 - 28) * s), cy + TruncToInt((g.y1 - 24) * s),
             cx + TruncToInt((g.x2 - 28) * s), cy + TruncToInt((g.y2 - 24) * s), colour);
  }
}

void DrawAttract(Canvas& canvas, const AttractDrawing& drawing) {
  double s = drawing.scale;
  if (drawing.phase == AttractPhase::BoxPhase) {
    // Largest first, each the last divided by the step.
    for (int i = 0; i < drawing.copies; ++i) s *= kAttractBoxStep;
    for (int j = 0; j < drawing.copies; ++j) {
      DrawAttractBox(canvas, s, ((drawing.frame_count + j) % 21) / 3 * 16 + 26);
      s /= kAttractBoxStep;
    }
    return;
  }
  // Smallest first; the last, at the drawing's scale, in front.
  for (int i = 0; i < drawing.copies; ++i) s /= kAttractLogoStep;
  for (int j = 0; j < drawing.copies; ++j) {
    const int colour =
        j == drawing.copies - 1 ? kFrontLogoColour : ((drawing.frame_count + j) % 28) / 4 * 16 + 26;
    DrawLogo(canvas, kLogoCentreX, kLogoCentreY, s, colour);
    s *= kAttractLogoStep;
  }
}

}  // namespace wellory
