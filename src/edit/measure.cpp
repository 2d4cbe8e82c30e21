/*
 * Measures the straight segment that ends at point b, either as a returned value or into the
 * editor's segment fields.
 */
#include "edit/measure.h"

#include <cmath>

namespace wellory {

SegmentMeasure MeasureSegment(const ShapeCoords& coords, int shape, int b) {
  const int q = WrapPoint(b);
  const int p = PreviousPoint(q);
  const int s = shape & 0x0F;
  const double* x = coords.shape_x[s];
  const double* y = coords.shape_y[s];
  const double dx = x[q] - x[p];
  const double dy = y[q] - y[p];
  // The y difference is start minus end, matching the minus sign with which
  // PollSegmentEditControls lays the end point out again.
  return {std::sqrt(dx * dx + dy * dy), std::atan2(y[p] - y[q], x[q] - x[p])};
}

void RemeasureSegment(Editor& editor, int shape, int b) {
  const SegmentMeasure m = MeasureSegment(editor.data.coords, shape, b);
  editor.segment_length = m.length;
  editor.segment_angle = m.angle;
}

}  // namespace wellory
