// The level select screen's controls: the pointer picks a level, a left click
// opens it, two right clicks exchange the shapes of two levels.
#pragma once

#include "core/editor.h"

namespace wellory {

// The level under a pointer position in client pixels, 0..15.
int LevelUnderPointer(int mouse_x, int mouse_y, double window_scale);

// One frame of the screen: hover and title, the picture, then the clicks.
void RunLevelSelectFrame(Editor& editor);

}  // namespace wellory
