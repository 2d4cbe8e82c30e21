/*
 * Decides which animation callbacks run a frame, by turning callback times into nanoseconds for
 * the core's pacer.
 */
#include "callback_pacing.h"

#include <cstdint>

namespace wellory::web {

namespace {

constexpr double kUsualHz = 60.0;
constexpr double kHighestHz = 500.0;  // the most the pacer takes
constexpr double kEarlyShare = 1.1;

}  // namespace

double PacerRateForCallbacks(double callback_hz) {
  if (!(callback_hz > 0.0)) callback_hz = kUsualHz;
  const double rate = callback_hz * kEarlyShare;
  // 60 Hz gives 66; 480 Hz would give 528 and is held at 500.
  return rate > kHighestHz ? kHighestHz : rate;
}

bool CallbackRunsFrame(FramePacer& pacer, double callback_ms) {
  // Written as a negation so that NaN also lands here.
  if (!(callback_ms >= 0.0 && callback_ms < 9.0e9)) return true;
  return TakeFrame(pacer, static_cast<std::int64_t>(callback_ms * 1e6));
}

}  // namespace wellory::web
