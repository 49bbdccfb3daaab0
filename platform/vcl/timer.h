#pragma once
#include <QTimer>

#include "vcl/object.h"

// A repeating timer. Switching it off stops it; switching it on starts a
// full interval. It runs on the precise clock, so that a run follows the
// wall clock.
class TTimer : public TObject {
 public:
  TTimer();
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);

  TNotifyEvent OnTimer;

 private:
  void Update();
  QTimer timer_;
  bool enabled_ = true;
  int interval_ = 1000;
};
