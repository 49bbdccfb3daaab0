#include "platform/desktop/linux/wake_up.h"

#include <sys/eventfd.h>

#include <cstdint>

namespace desktop::linux_impl {

bool WakeUp::Open() {
  fd_.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  return fd_.Valid();
}

void WakeUp::Signal() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(fd_.Get(), &one, sizeof one);
}

void WakeUp::Drain() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = read(fd_.Get(), &count, sizeof count);
}

}  // namespace desktop::linux_impl
