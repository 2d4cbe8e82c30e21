// The start-up animation's steps: its state advances once a frame, each frame
// lasts at least its phase's time, and holding Space starts it again.
#pragma once

#include "core/editor.h"

namespace wellory {

// One frame: the picture of the current state, then the next state.
void RunAttractFrame(Editor& editor);

}  // namespace wellory
