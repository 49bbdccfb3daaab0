#include "platform/vcl/win32/win32_parent.h"

#include <algorithm>

namespace vcl::win32 {

Win32Parent::~Win32Parent() {
  for (WaitingWindow* control : waiting_) control->ParentGone();
}

HWND Win32Parent::Hwnd() const {
  if (!hwnd_ && makeOwnWindow_) makeOwnWindow_();
  return hwnd_;
}

void Win32Parent::Forget(WaitingWindow& control) {
  waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), &control), waiting_.end());
}

void Win32Parent::Shown() {
  shown_ = true;
  MakeWaiting();
}

// One at a time from the front: a control made may need a sibling's
// window, which is then made in its turn.
void Win32Parent::MakeWaiting() {
  if (waiting_.empty()) return;
  Hwnd();
  while (!waiting_.empty()) {
    WaitingWindow* next = waiting_.front();
    waiting_.pop_front();
    next->MakeWindow();
  }
}

}  // namespace vcl::win32
