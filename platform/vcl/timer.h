#pragma once
#include <memory>

#include "platform/vcl/object.h"
#include "platform/vcl/peers.h"
#include "platform/vcl/timer_schedule.h"

// A repeating timer, on the schedule of timer_schedule.h: a run of ticks
// follows the wall clock however long each handler takes, and ticks missed
// in a stall come at half intervals until the schedule is met again.
class TTimer : public TObject {
 public:
  TTimer();
  ~TTimer() override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  // Inside the handler: so many whole intervals were spent on purpose and
  // are accounted for by the handler; the schedule moves on by them
  // instead of making them up. Outside the handler it does nothing.
  void SkipIntervals(int count) { schedule_.Skip(count); }

  TNotifyEvent OnTimer;

  // From the backend: the wait the peer was given is over.
  void Expire();

 private:
  void Changed();
  void Arm(const std::optional<TimerSchedule::Wait>& wait);

  std::unique_ptr<vcl::TimerPeer> peer_;
  TimerSchedule schedule_;
  bool enabled_ = true;
  int interval_ = 1000;
};
