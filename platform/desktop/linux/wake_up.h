#pragma once
// What wakes a thread of the desktop's own from its poll(): an eventfd that
// any thread signals and the woken thread drains.
#include "platform/desktop/linux/unique_fd.h"

namespace desktop::linux_impl {

class WakeUp {
 public:
  // Makes the descriptor; false when the system gives none.
  bool Open();
  bool Usable() const { return fd_.Valid(); }
  // The descriptor to poll for reading.
  int Fd() const { return fd_.Get(); }
  // From any thread: the next poll, or the one under way, returns.
  void Signal();
  // On the woken thread: the signals so far are taken, and the next poll
  // waits again.
  void Drain();

 private:
  UniqueFd fd_;
};

}  // namespace desktop::linux_impl
