// Frames for the page's animation callbacks, which the browser makes once
// per display refresh, each a little early or late against an exact rhythm.
#pragma once

#include "core/frame_pacer.h"

namespace wellory::web {

// The rate the core's pacer is given for callbacks measured at callback_hz
// (0: not measured yet, taken as 60 Hz): a tenth above it, so that a
// callback up to a tenth of a period early for its refresh is still due.
// The callbacks never come faster than the display, so this never makes
// more than one frame per refresh.
double PacerRateForCallbacks(double callback_hz);

// Whether the callback at callback_ms (the page's clock, milliseconds) runs
// a frame, by the core's pacer. A clock reading that is no time at all runs
// the frame rather than stalling the page.
bool CallbackRunsFrame(FramePacer& pacer, double callback_ms);

}  // namespace wellory::web
