// When frames run outside the start-up animation: one per display refresh.
// The front ends give the pacer their clock (in nanoseconds) and do the
// waiting themselves, each with its own kind of sleep.
#pragma once

#include <cstdint>

#include "core/editor.h"

namespace wellory {

struct FramePacer {
  std::int64_t period_ns = 16'666'667;
  std::int64_t due_ns = 0;  // when the next frame is due
};

// The frame period for a refresh rate as the display reports it. Rates from
// 24 to 500 Hz are taken; anything else (0 for unknown, nonsense) is 60 Hz.
std::int64_t FramePeriodNs(double refresh_hz);

// A pacer whose first frame is due at now_ns.
FramePacer MakeFramePacer(double refresh_hz, std::int64_t now_ns);

// Whether a frame is due at now_ns. When it is, the frame counts as run and
// the next one is scheduled a period after this one was due, so the rate is
// the refresh rate on average even with a coarse timer; a frame more than a
// period late is not caught up: the next one is a period from now.
bool TakeFrame(FramePacer& pacer, std::int64_t now_ns);

// How long until the next frame is due: never negative, never more than one
// period (a clock that went back cannot stall the frames). In milliseconds
// it is rounded up, so a timer never fires before the frame is due.
std::int64_t NsUntilFrame(const FramePacer& pacer, std::int64_t now_ns);
int MsUntilFrame(const FramePacer& pacer, std::int64_t now_ns);

// Only the start-up animation's frames are not paced: it keeps its own
// minimum frame times.
bool FramesArePaced(EditorMode mode);

}  // namespace wellory
