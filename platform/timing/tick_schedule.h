#pragma once
// The schedule of a repeating timer that keeps its cadence: each tick is
// due one interval after the previous one was due, so neither the
// handler's own work nor small delays of the event loop add up over a run.
// Ticks missed in a stall are made up gradually: two ticks never start
// closer together than half the interval.
#include <chrono>

namespace tick_schedule {

using Clock = std::chrono::steady_clock;

struct Next {
  Clock::time_point due;     // when the next tick is due by the schedule
  Clock::time_point fireAt;  // when it may fire, at the earliest
};

// The tick that was due at `due` started at `started`; `skipped` whole
// intervals were spent on purpose inside it (and paid for by its handler),
// so the schedule moves on by them instead of making them up.
Next After(Clock::time_point due, Clock::time_point started, Clock::duration interval, int skipped = 0);

// How long to wait from `now` until `fireAt`: never negative.
Clock::duration WaitFrom(Clock::time_point now, Clock::time_point fireAt);

}  // namespace tick_schedule
