#pragma once

#include "core/editor.h"

namespace wellory {

// Measures segment (b - 1) mod 16 of shape into segment_length/segment_angle.
void MeasureSegment(Editor& editor, int shape, int b);

}  // namespace wellory
