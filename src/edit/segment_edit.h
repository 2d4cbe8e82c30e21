// Segment editing and drawing new shapes segment by segment.
#pragma once

#include "core/editor.h"

namespace wellory {

void BendAfter(Editor& editor, int segment, double degrees);
// One frame of segment editing: the picture of the shape, then, in the
// foreground, the controls.
void RunSegmentEditFrame(Editor& editor);
void PollSegmentEditControls(Editor& editor, int shape);
// The commands "&Edit Level" / "&End Edit" and "&New Level".
void EditLevelCommand(Editor& editor);
void NewLevelCommand(Editor& editor);

}  // namespace wellory
