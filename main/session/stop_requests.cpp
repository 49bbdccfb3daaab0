#include "main/session/stop_requests.h"

void StopRequests::KeyPressed() {
  keyPressed_ = true;
  system_.CutPausesShort(true);
}

void StopRequests::SignalReceived(int number) {
  signal_ = number;
  system_.CutPausesShort(true);
}

void StopRequests::PerformForKey(const std::function<void()>& stop) {
  if (keyPressed_) stop();
  ForgetKey();
}

void StopRequests::PerformForSignal(const std::function<void()>& stop) {
  if (signal_ != 0) stop();
}

void StopRequests::ForgetKey() {
  keyPressed_ = false;
  if (signal_ == 0) system_.CutPausesShort(false);
}

std::string StopRequests::HoldKey() { return key_.grab ? key_.grab() : std::string(); }

void StopRequests::LetKeyGo() {
  if (key_.release) key_.release();
  ForgetKey();
}
