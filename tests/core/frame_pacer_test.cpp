// The frame pacer: which refresh rates it takes, and when frames run when
// they come on time, a little late and very late.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/frame_pacer.h"

namespace wellory {
namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t k60HzNs = 16'666'667;

TEST(FramePacer, RefreshRatesWithin24To500HzAreTakenOthersAre60) {
  struct Rate {
    double hz;
    std::int64_t period_ns;
  };
  const Rate rates[] = {
      {60.0, k60HzNs},
      {144.0, 6'944'444},
      {24.0, 41'666'667},
      {500.0, 2'000'000},
      {59.94, 16'683'350},
      {23.9, k60HzNs},
      {500.5, k60HzNs},
      {2.0, k60HzNs},
      {1000.0, k60HzNs},
      {0.0, k60HzNs},
      {-60.0, k60HzNs},
      {std::nan(""), k60HzNs},
      {std::numeric_limits<double>::infinity(), k60HzNs},
  };
  for (const Rate& r : rates) {
    SCOPED_TRACE(r.hz);
    EXPECT_EQ(FramePeriodNs(r.hz), r.period_ns);
    EXPECT_EQ(MakeFramePacer(r.hz, 5).period_ns, r.period_ns);
  }
}

// Each case: the times at which the loop asks whether a frame is due, with
// the answer and the next due time each ask must leave.
struct Ask {
  std::int64_t now_ns;
  bool runs;
  std::int64_t next_due_ns;
};
struct TimingCase {
  const char* name;
  std::vector<Ask> asks;
};

const TimingCase kTimingCases[] = {
    {"on time: one frame per period",
     {{0, true, k60HzNs},
      {10 * kMs, false, k60HzNs},
      {k60HzNs, true, 2 * k60HzNs},
      {2 * k60HzNs, true, 3 * k60HzNs}}},
    {"less than a period late: the rhythm holds",
     {{0, true, k60HzNs}, {20 * kMs, true, 2 * k60HzNs}, {21 * kMs, false, 2 * k60HzNs}}},
    {"more than a period late: the next is a period from now, nothing caught up",
     {{0, true, k60HzNs},
      {100 * kMs, true, 100 * kMs + k60HzNs},
      {100 * kMs, false, 100 * kMs + k60HzNs},
      {100 * kMs + k60HzNs, true, 100 * kMs + 2 * k60HzNs}}},
    {"exactly a period late still keeps the rhythm",
     {{0, true, k60HzNs}, {2 * k60HzNs, true, 2 * k60HzNs}}},
    {"a clock that went back restarts the rhythm",
     {{100 * kMs, true, 100 * kMs + k60HzNs}, {50 * kMs, true, 50 * kMs + k60HzNs}}},
};

TEST(FramePacer, LateFramesAreNotCaughtUp) {
  for (const TimingCase& c : kTimingCases) {
    SCOPED_TRACE(c.name);
    FramePacer pacer = MakeFramePacer(60.0, c.asks.front().now_ns);
    for (const Ask& ask : c.asks) {
      SCOPED_TRACE(ask.now_ns);
      EXPECT_EQ(TakeFrame(pacer, ask.now_ns), ask.runs);
      EXPECT_EQ(pacer.due_ns, ask.next_due_ns);
    }
  }
}

TEST(FramePacer, AMillisecondTimerKeepsTheRefreshRateOnAverage) {
  // Woken by a millisecond timer at the first whole millisecond after each
  // due time: 600 frames at 60 Hz still take 10 seconds.
  FramePacer pacer = MakeFramePacer(60.0, 0);
  std::int64_t now = 0;
  int frames = 0;
  while (frames < 600) {
    if (TakeFrame(pacer, now)) {
      ++frames;
      continue;
    }
    now += MsUntilFrame(pacer, now) * kMs;
  }
  EXPECT_NEAR(static_cast<double>(now), 600.0 / 60.0 * 1e9 - static_cast<double>(k60HzNs),
              static_cast<double>(kMs));
}

TEST(FramePacer, WaitsAreRoundedUpAndBounded) {
  FramePacer pacer = MakeFramePacer(60.0, 0);
  ASSERT_TRUE(TakeFrame(pacer, 0));
  EXPECT_EQ(MsUntilFrame(pacer, 0), 17);
  EXPECT_EQ(MsUntilFrame(pacer, 16 * kMs), 1);
  EXPECT_EQ(MsUntilFrame(pacer, k60HzNs), 0);
  EXPECT_EQ(MsUntilFrame(pacer, 50 * kMs), 0);
  EXPECT_EQ(NsUntilFrame(pacer, 10 * kMs), k60HzNs - 10 * kMs);
  // A clock far behind the due time waits no longer than a period.
  EXPECT_EQ(NsUntilFrame(pacer, -kMs * 1000), 0);
}

TEST(FramePacer, OnlyTheStartUpAnimationIsUnpaced) {
  EXPECT_FALSE(FramesArePaced(EditorMode::Attract));
  EXPECT_TRUE(FramesArePaced(EditorMode::ShapeView));
  EXPECT_TRUE(FramesArePaced(EditorMode::LevelSelect));
  EXPECT_TRUE(FramesArePaced(EditorMode::SegmentEdit));
}

}  // namespace
}  // namespace wellory
