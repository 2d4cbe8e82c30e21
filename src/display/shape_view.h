// The tube view of one shape, with its overlays.
#pragma once

#include "core/editor.h"
#include "display/line_raster.h"

namespace wellory {

// The two perspective parameters of the shape being drawn, taken from its
// tables at the start of every DrawShapeView.
struct ShapeViewProjection {
  double perspective_divisor = 1.062;  // k
  int eye_offset = 0;                  // t
};

// k = (level_scale - 10) * 0.042 + 1.062; t = floor(eye height * 48 / 256).
ShapeViewProjection ViewProjection(const ShapeTables& tables, int shape);

// A point of view coordinates carried into frame coordinates.
struct FramePoint {
  int x = 0;
  int y = 0;
};
FramePoint ProjectPoint(const ShapeViewProjection& projection, int vx, int vy);

// Carries a line from view coordinates into frame coordinates and draws it.
void ProjectLine(Canvas& canvas, const ShapeViewProjection& projection, int vx1, int vy1, int vx2,
                 int vy2, int colour);

// The claw marker on a segment from P = (f, g) to Q = (h, l), view coordinates.
struct ClawPoints {
  int ax = 0, ay = 0;    // apex A
  int k1x = 0, k1y = 0;  // prong K1
  int k2x = 0, k2y = 0;  // prong K2
};
ClawPoints ComputeClaw(int f, int g, int h, int l);

// What the view shows of a shape beyond the level data: the editor's display
// choices and, in SegmentEdit, the segments drawn so far.
struct ShapeViewOptions {
  bool use_rom_values = true;  // from the bytes, else from the working doubles
  bool show_safe_frame = true;
  bool show_bounding_box = true;
  bool show_claw = true;
  bool flat_view = false;
  bool segment_edit = false;  // segments coloured apart, the current one brightest
  int visible_segments = 16;
  int current_segment = 0;
};
ShapeViewOptions ShapeViewOptionsOf(const Editor& editor);

void DrawShapeView(Canvas& canvas, const LevelData& data, int shape,
                   const ShapeViewOptions& options);

}  // namespace wellory
