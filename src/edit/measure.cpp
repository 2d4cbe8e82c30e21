#include "edit/measure.h"

#include <cmath>

namespace wellory {

void MeasureSegment(Editor& editor, int shape, int b) {
  const int q = ((b % kPointCount) + kPointCount) % kPointCount;
  const int p = (q + kPointCount - 1) % kPointCount;
  const int s = shape & 0x0F;
  const double* x = editor.data.coords.shape_x[s];
  const double* y = editor.data.coords.shape_y[s];
  const double dx = x[q] - x[p];
  const double dy = y[q] - y[p];
  editor.segment_length = std::sqrt(dx * dx + dy * dy);
  editor.segment_angle = std::atan2(y[p] - y[q], x[q] - x[p]);
}

}  // namespace wellory
