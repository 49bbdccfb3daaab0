#include "vcl/timer.h"

TTimer::TTimer() {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Expire(); });
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Update();
}

void TTimer::Update() {
  if (inHandler_) return;  // the expiry decides once its handler is done
  timer_.stop();
  if (enabled_ && interval_ > 0) Arm(Clock::now() + std::chrono::milliseconds(interval_));
}

void TTimer::Arm(Clock::time_point due) {
  due_ = due;
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
  timer_.start(std::max(wait, std::chrono::milliseconds(0)));
}

void TTimer::Expire() {
  const auto late = Clock::now() - due_;
  inHandler_ = true;
  Fire(OnTimer, this);
  inHandler_ = false;
  if (!enabled_ || interval_ <= 0) return;
  // The next interval counts from the end of the handler, less the lateness
  // of this expiry.
  Arm(Clock::now() + std::chrono::milliseconds(interval_) - late);
}
