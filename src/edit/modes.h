// Mode entry operations and the graying that goes with each mode.
#pragma once

#include "core/editor.h"

namespace wellory {

void GrayEditMenus(Editor& editor);
void EnterLevelSelect(Editor& editor);
void EnterShapeView(Editor& editor);
void EnterSegmentEdit(Editor& editor);

}  // namespace wellory
