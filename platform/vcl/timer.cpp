#include "platform/vcl/timer.h"

#include <chrono>

namespace {
using std::chrono::milliseconds;
}

TTimer::TTimer() : peer_(vcl::MakeTimerPeer(*this)) { Update(); }

TTimer::~TTimer() = default;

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

void TTimer::SkipIntervals(int count) {
  if (inHandler_ && count > 0) skipped_ += count;
}

void TTimer::Update() {
  if (inHandler_) return;  // the expiry decides once its handler is done
  peer_->Stop();
  if (!enabled_ || interval_ <= 0) return;
  const auto due = Clock::now() + milliseconds(interval_);
  Arm(due, due);
}

void TTimer::Arm(Clock::time_point due, Clock::time_point fireAt) {
  due_ = due;
  const auto wait = tick_schedule::WaitFrom(Clock::now(), fireAt);
  // Whole milliseconds, rounded up, so that an expiry is never early.
  peer_->Start(std::chrono::ceil<milliseconds>(wait));
}

void TTimer::Expire() {
  const auto started = Clock::now();
  inHandler_ = true;
  skipped_ = 0;
  Fire(OnTimer, this);
  inHandler_ = false;
  if (!enabled_ || interval_ <= 0) return;
  const auto next = tick_schedule::After(due_, started, milliseconds(interval_), skipped_);
  Arm(next.due, next.fireAt);
}
