// Per-frame keyboard and right-button controls of the shape view.
#pragma once

#include "core/editor.h"

namespace wellory {

void PollShapeViewControls(Editor& editor, int shape);
void PollCommonControls(Editor& editor, int shape);

}  // namespace wellory
