/*
 * Works out a repeating timer's next tick and the wait for it, purely from the times passed in.
 */
#include "platform/timing/tick_schedule.h"

#include <algorithm>

namespace tick_schedule {

Next After(Clock::time_point due, Clock::time_point started, Clock::duration interval, int skipped) {
  const Clock::time_point next = due + interval * (1 + std::max(skipped, 0));
  // With an interval of 100 ms, a tick due at 0 but started at 180 gives due 100 and fireAt 230.
  return Next{next, std::max(next, started + interval / 2)};
}

Clock::duration WaitFrom(Clock::time_point now, Clock::time_point fireAt) {
  return std::max(fireAt - now, Clock::duration::zero());
}

}  // namespace tick_schedule
