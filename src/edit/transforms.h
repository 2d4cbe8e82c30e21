// Whole-shape transforms of the current shape's working doubles.
#pragma once

#include "core/editor.h"

namespace wellory {

void FlipVertically(Editor& editor);
void FlipHorizontally(Editor& editor);
void CentreShape(Editor& editor);
void TranslateShape(Editor& editor, int dx, int dy);
void RotateShape(Editor& editor, double degrees);
void ScaleShape(Editor& editor, double sx, double sy);
void ReverseShape(Editor& editor);

}  // namespace wellory
