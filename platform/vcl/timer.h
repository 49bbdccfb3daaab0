#pragma once
#include <memory>

#include "platform/timing/tick_schedule.h"
#include "platform/vcl/object.h"
#include "platform/vcl/peers.h"

// A repeating timer. Switching it off stops it; switching it on starts a
// full interval and a fresh schedule. A handler that switches its timer off
// and on again keeps the schedule: each expiry is due one interval after
// the one before was due, so a run of ticks follows the wall clock however
// long each handler takes; ticks missed in a stall come at half intervals
// until the schedule is met again.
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
  void SkipIntervals(int count);

  TNotifyEvent OnTimer;

  // From the backend: the wait the peer was given is over.
  void Expire();

 private:
  using Clock = tick_schedule::Clock;
  void Update();
  void Arm(Clock::time_point due, Clock::time_point fireAt);

  std::unique_ptr<vcl::TimerPeer> peer_;
  bool enabled_ = true;
  int interval_ = 1000;
  bool inHandler_ = false;
  int skipped_ = 0;
  Clock::time_point due_{};
};
