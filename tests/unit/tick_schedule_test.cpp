// The timer's schedule: due times, lateness, handler work and stalls in,
// the next due time and the earliest next expiry out.
#include "platform/timing/tick_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tick_schedule::Clock;
using ms = std::chrono::milliseconds;

Clock::time_point At(int milliseconds) { return Clock::time_point{} + ms(milliseconds); }
int Ms(Clock::time_point t) { return static_cast<int>(std::chrono::duration_cast<ms>(t - Clock::time_point{}).count()); }

struct Case {
  const char* name;
  int due;      // when this tick was due
  int started;  // when its handler began
  int skipped;  // intervals the handler spent on purpose
  int nextDue;
  int fireAt;
};

TEST(TickSchedule, NextTickFollowsTheDueTimeNotTheHandler) {
  const Case cases[] = {
      {"on time", 1000, 1000, 0, 1200, 1200},
      {"late by 3 ms: the next interval is 3 ms shorter", 1000, 1003, 0, 1200, 1200},
      {"late by 99 ms: still due on the schedule", 1000, 1099, 0, 1200, 1200},
      {"late by 150 ms: half an interval after the start", 1000, 1150, 0, 1200, 1250},
      {"a stall of 1 s: the missed tick comes half an interval later", 1000, 2000, 0, 1200, 2100},
      {"a pause of 3 intervals paid for inside the handler", 1000, 1001, 3, 1800, 1800},
      {"a negative count skips nothing", 1000, 1000, -2, 1200, 1200},
  };
  for (const Case& c : cases) {
    const auto next = tick_schedule::After(At(c.due), At(c.started), ms(200), c.skipped);
    EXPECT_EQ(Ms(next.due), c.nextDue) << c.name;
    EXPECT_EQ(Ms(next.fireAt), c.fireAt) << c.name;
  }
}

// After a stall the schedule is caught up gradually: ticks that start the
// moment they may start never come closer than half an interval, and
// once caught up they follow the schedule again.
TEST(TickSchedule, AStallIsMadeUpAtHalfIntervals) {
  auto due = At(0);
  auto started = At(1000);  // the first tick, 1 s late
  std::vector<int> starts{Ms(started)};
  for (int i = 0; i < 12; ++i) {
    const auto next = tick_schedule::After(due, started, ms(200));
    due = next.due;
    started = next.fireAt;  // each handler runs as soon as it may
    starts.push_back(Ms(started));
  }
  EXPECT_EQ(starts, (std::vector<int>{1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000, 2200, 2400}));
}

TEST(TickSchedule, WaitIsNeverNegative) {
  EXPECT_EQ(tick_schedule::WaitFrom(At(100), At(250)), ms(150));
  EXPECT_EQ(tick_schedule::WaitFrom(At(300), At(250)), Clock::duration::zero());
}

}  // namespace
