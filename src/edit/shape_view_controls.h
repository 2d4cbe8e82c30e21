// Per-frame keyboard and right-button controls of the shape view.
#pragma once

#include "core/editor.h"

namespace wellory {

// One frame of the shape view: the picture of the shape, then, in the
// foreground, the controls.
void RunShapeViewFrame(Editor& editor);
// The shape view's picture of shape, for this mode and segment editing.
void DrawShapeViewOf(Editor& editor, int shape);

void PollShapeViewControls(Editor& editor, int shape);
void PollCommonControls(Editor& editor, int shape);

}  // namespace wellory
