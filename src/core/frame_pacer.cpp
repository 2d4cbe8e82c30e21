/*
 * Schedules frames against a clock the caller supplies. MakeFramePacer fixes the period, TakeFrame
 * moves the due time on, and NsUntilFrame only reads it.
 */
#include "core/frame_pacer.h"

#include <cmath>

namespace wellory {

namespace {

constexpr double kLowestRefreshHz = 24.0;
constexpr double kHighestRefreshHz = 500.0;
constexpr double kUsualRefreshHz = 60.0;
constexpr std::int64_t kNsPerMs = 1'000'000;

}  // namespace

std::int64_t FramePeriodNs(double refresh_hz) {
  // The range test is negated so that NaN, which fails both comparisons, also becomes 60 Hz.
  if (!(refresh_hz >= kLowestRefreshHz && refresh_hz <= kHighestRefreshHz))
    refresh_hz = kUsualRefreshHz;
  return static_cast<std::int64_t>(std::llround(1e9 / refresh_hz));
}

FramePacer MakeFramePacer(double refresh_hz, std::int64_t now_ns) {
  FramePacer pacer;
  pacer.period_ns = FramePeriodNs(refresh_hz);
  pacer.due_ns = now_ns;
  return pacer;
}

bool TakeFrame(FramePacer& pacer, std::int64_t now_ns) {
  if (now_ns < pacer.due_ns) {
    // A clock that went back by more than a period restarts the rhythm.
    if (pacer.due_ns - now_ns <= pacer.period_ns) return false;
    pacer.due_ns = now_ns;
  }
  const bool too_late = now_ns - pacer.due_ns > pacer.period_ns;
  // With period 10 and due time 100, a frame taken at 104 makes the next due at 110, not 114; one
  // taken at 115 makes it 125.
  pacer.due_ns = (too_late ? now_ns : pacer.due_ns) + pacer.period_ns;
  return true;
}

std::int64_t NsUntilFrame(const FramePacer& pacer, std::int64_t now_ns) {
  const std::int64_t wait = pacer.due_ns - now_ns;
  if (wait <= 0) return 0;
  // A wait this long means the clock went back; 0 lets the caller reach TakeFrame, which restarts
  // on the same condition.
  return wait > pacer.period_ns ? 0 : wait;
}

int MsUntilFrame(const FramePacer& pacer, std::int64_t now_ns) {
  return static_cast<int>((NsUntilFrame(pacer, now_ns) + kNsPerMs - 1) / kNsPerMs);
}

bool FramesArePaced(EditorMode mode) {
  return mode != EditorMode::Attract;
}

}  // namespace wellory
