// The length and angle of one segment of a shape's working doubles.
#pragma once

#include "core/editor.h"

namespace wellory {

struct SegmentMeasure {
  double length = 0.0;
  double angle = 0.0;  // radians; positive toward the bottom of the screen
};

// Segment (b - 1) mod 16 of shape.
SegmentMeasure MeasureSegment(const ShapeCoords& coords, int shape, int b);
// Measures segment (b - 1) mod 16 of shape into segment_length/segment_angle.
void RemeasureSegment(Editor& editor, int shape, int b);

}  // namespace wellory
