#pragma once
// When a repeating timer is to expire next. Switching it on starts a full
// interval and a fresh schedule. While its handler runs, switching it off
// and on again changes nothing yet: once the handler is done, a timer still
// on keeps its schedule (tick_schedule.h), moved on by the intervals the
// handler said it spent on purpose.
#include <chrono>
#include <optional>

#include "platform/timing/tick_schedule.h"

class TimerSchedule {
 public:
  using Clock = tick_schedule::Clock;
  using Wait = std::chrono::milliseconds;

  // The timer was switched on or off, or its interval changed. The wait
  // until the expiry, or nothing for a timer that is off; inside the
  // handler nothing changes yet, and nothing is returned.
  std::optional<Wait> Changed(Clock::time_point now, bool on, int intervalMs);

  // The handler of an expiry begins, and ends: the wait until the next
  // expiry, or nothing for a timer that was switched off.
  void HandlerBegins(Clock::time_point now);
  bool InHandler() const { return inHandler_; }
  void Skip(int intervals);
  std::optional<Wait> HandlerEnded(Clock::time_point now, bool on, int intervalMs);

 private:
  Wait Arm(Clock::time_point now, Clock::time_point due, Clock::time_point fireAt);

  bool inHandler_ = false;
  int skipped_ = 0;
  Clock::time_point due_{};
  Clock::time_point started_{};
};
