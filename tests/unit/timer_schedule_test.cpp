// When the timer expires next: switched on, switched off and on by its
// handler, with intervals spent on purpose, and switched off for good.
#include "platform/vcl/timer_schedule.h"

#include <gtest/gtest.h>

namespace {

using Clock = TimerSchedule::Clock;
using ms = std::chrono::milliseconds;

Clock::time_point At(int milliseconds) { return Clock::time_point{} + ms(milliseconds); }

TEST(TimerSchedule, SwitchedOnItWaitsAFullIntervalAndOffItWaitsForNothing) {
  TimerSchedule schedule;
  EXPECT_EQ(schedule.Changed(At(1000), true, 200), ms(200));
  EXPECT_EQ(schedule.Changed(At(1050), true, 300), ms(300)) << "a new interval starts afresh";
  EXPECT_EQ(schedule.Changed(At(1100), false, 200), std::nullopt);
  EXPECT_EQ(schedule.Changed(At(1100), true, 0), std::nullopt) << "no interval, no expiry";
}

TEST(TimerSchedule, AHandlerThatSwitchesItOffAndOnKeepsTheSchedule) {
  TimerSchedule schedule;
  ASSERT_EQ(schedule.Changed(At(0), true, 200), ms(200));
  // The expiry comes 3 ms late, and its handler works for 40 ms, switching
  // the timer off and on as the run's tick does.
  schedule.HandlerBegins(At(203));
  EXPECT_TRUE(schedule.InHandler());
  EXPECT_EQ(schedule.Changed(At(210), false, 200), std::nullopt);
  EXPECT_EQ(schedule.Changed(At(240), true, 200), std::nullopt) << "nothing changes inside the handler";
  EXPECT_EQ(schedule.HandlerEnded(At(243), true, 200), ms(157)) << "due at 400, as the schedule has it";
  EXPECT_FALSE(schedule.InHandler());
}

TEST(TimerSchedule, IntervalsSpentOnPurposeMoveTheScheduleOn) {
  TimerSchedule schedule;
  ASSERT_EQ(schedule.Changed(At(0), true, 200), ms(200));
  schedule.HandlerBegins(At(200));
  schedule.Skip(15);  // a pause of 3 s after a launch, paid for by the run
  EXPECT_EQ(schedule.HandlerEnded(At(3201), true, 200), ms(199)) << "due at 3400, not made up at once";
}

TEST(TimerSchedule, AHandlerThatSwitchesItOffEndsTheTicks) {
  TimerSchedule schedule;
  ASSERT_EQ(schedule.Changed(At(0), true, 200), ms(200));
  schedule.HandlerBegins(At(200));
  EXPECT_EQ(schedule.HandlerEnded(At(201), false, 200), std::nullopt);
}

TEST(TimerSchedule, AStalledExpiryComesHalfAnIntervalAfterTheLateOne) {
  TimerSchedule schedule;
  ASSERT_EQ(schedule.Changed(At(0), true, 200), ms(200));
  schedule.HandlerBegins(At(1200));  // a stall of 1 s
  EXPECT_EQ(schedule.HandlerEnded(At(1210), true, 200), ms(90));
}

}  // namespace
