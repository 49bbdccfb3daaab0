#pragma once
#include <QTimer>
#include <chrono>

#include "vcl/object.h"

// A repeating timer. Switching it off stops it; switching it on starts a
// full interval. A handler that switches its timer off and on again keeps
// the timer's cadence: an expiry that came late shortens the next interval
// by as much, so a run of ticks follows the wall clock.
class TTimer : public TObject {
 public:
  TTimer();
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);

  TNotifyEvent OnTimer;

 private:
  using Clock = std::chrono::steady_clock;
  void Update();
  void Arm(Clock::time_point due);
  void Expire();

  QTimer timer_;
  bool enabled_ = true;
  int interval_ = 1000;
  bool inHandler_ = false;
  Clock::time_point due_{};
};
