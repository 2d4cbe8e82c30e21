// The tube view of one shape, with its overlays.
#pragma once

#include "app/editor.h"

namespace wellory {

void DrawShapeView(Editor& editor, int shape);

}  // namespace wellory
