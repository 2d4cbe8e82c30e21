// When the next frame runs: one frame per display refresh, without catching
// up on frames that ran late.
#pragma once

#include <cstdint>

namespace wellory::qt {

class FramePacer {
 public:
  // refresh_hz as the screen reports it; anything unusable means 60 Hz.
  explicit FramePacer(double refresh_hz = 60.0) { SetRefreshRate(refresh_hz); }

  void SetRefreshRate(double refresh_hz);
  std::int64_t period_ns() const { return period_ns_; }

  // A frame has just finished at now_ns; returns the time the next one is
  // due. Due times advance by whole periods, so the average rate is the
  // refresh rate even when the timer only has millisecond steps; a frame
  // that ran past its successor's due time makes that one due at once.
  std::int64_t FrameDone(std::int64_t now_ns);
  // Restart the rhythm (after a pause such as a modal dialog).
  void Reset(std::int64_t now_ns) { due_ns_ = now_ns; }
  std::int64_t due_ns() const { return due_ns_; }

  // Milliseconds to wait from now_ns until due_ns, rounded to the nearest
  // millisecond and never negative.
  static int DelayMs(std::int64_t now_ns, std::int64_t due_ns);

 private:
  std::int64_t period_ns_ = 16'666'667;
  std::int64_t due_ns_ = 0;
};

}  // namespace wellory::qt
