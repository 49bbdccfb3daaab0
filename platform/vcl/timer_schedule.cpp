/*
 * Works out a repeating timer's waits from clock times the caller passes in. due_ is the tick's
 * place on the schedule, kept apart from the moment it fires, so the next tick is reckoned from
 * the schedule and not from the present.
 */
#include "platform/vcl/timer_schedule.h"

std::optional<TimerSchedule::Wait> TimerSchedule::Changed(Clock::time_point now, bool on, int intervalMs) {
  if (inHandler_ || !on || intervalMs <= 0) return std::nullopt;
  const auto due = now + Wait(intervalMs);
  return Arm(now, due, due);
}

void TimerSchedule::HandlerBegins(Clock::time_point now) {
  inHandler_ = true;
  skipped_ = 0;
  started_ = now;
}

void TimerSchedule::Skip(int intervals) {
  if (inHandler_ && intervals > 0) skipped_ += intervals;
}

std::optional<TimerSchedule::Wait> TimerSchedule::HandlerEnded(Clock::time_point now, bool on, int intervalMs) {
  // Cleared even for a timer now off; otherwise a later Changed() would return nothing and the
  // timer could not start again.
  inHandler_ = false;
  if (!on || intervalMs <= 0) return std::nullopt;
  const auto next = tick_schedule::After(due_, started_, Wait(intervalMs), skipped_);
  return Arm(now, next.due, next.fireAt);
}

// Whole milliseconds, rounded up, so that an expiry is never early.
TimerSchedule::Wait TimerSchedule::Arm(Clock::time_point now, Clock::time_point due, Clock::time_point fireAt) {
  due_ = due;
  // A remaining 12.3 ms becomes a wait of 13 ms.
  return std::chrono::ceil<Wait>(tick_schedule::WaitFrom(now, fireAt));
}
