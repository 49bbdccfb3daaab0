/*
 * Joins the schedule, which works out waits, to the peer, which times them.
 */
#include "platform/vcl/timer.h"

// The defaults are already set, so a new timer runs at once, at 1000 ms.
TTimer::TTimer() : peer_(vcl::MakeTimerPeer(*this)) { Changed(); }

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Changed();
}

void TTimer::Changed() {
  if (schedule_.InHandler()) return;  // the expiry decides once its handler is done
  Arm(schedule_.Changed(TimerSchedule::Clock::now(), enabled_, interval_));
}

void TTimer::Arm(const std::optional<TimerSchedule::Wait>& wait) {
  peer_->Stop();
  if (wait) peer_->Start(*wait);
}

void TTimer::Expire() {
  // Must come before Fire, so that Changed() called from the handler sees InHandler() and arms
  // nothing.
  schedule_.HandlerBegins(TimerSchedule::Clock::now());
  Fire(OnTimer, this);
  Arm(schedule_.HandlerEnded(TimerSchedule::Clock::now(), enabled_, interval_));
}
