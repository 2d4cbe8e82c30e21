#include "frame_pacer.h"

#include <cmath>

namespace wellory::qt {

void FramePacer::SetRefreshRate(double refresh_hz) {
  // Screens report 0 or nonsense when they do not know; 24..500 Hz are taken.
  if (!std::isfinite(refresh_hz) || refresh_hz < 24.0 || refresh_hz > 500.0) refresh_hz = 60.0;
  period_ns_ = static_cast<std::int64_t>(std::llround(1e9 / refresh_hz));
}

std::int64_t FramePacer::FrameDone(std::int64_t now_ns) {
  due_ns_ += period_ns_;
  if (due_ns_ < now_ns) due_ns_ = now_ns;  // late: no burst of frames to catch up
  // A clock far behind (a due time from before a long pause) restarts too.
  if (due_ns_ > now_ns + 2 * period_ns_) due_ns_ = now_ns + period_ns_;
  return due_ns_;
}

int FramePacer::DelayMs(std::int64_t now_ns, std::int64_t due_ns) {
  const std::int64_t wait = due_ns - now_ns;
  if (wait <= 0) return 0;
  const std::int64_t ms = (wait + 500'000) / 1'000'000;
  return ms > 1000 ? 1000 : static_cast<int>(ms);
}

}  // namespace wellory::qt
