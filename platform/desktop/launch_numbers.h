#pragma once
// The numbers a desktop gives its launches: above kLaunchFailureLimit, so
// that no number is taken for a failure code, and never given twice; after
// four thousand million launches they start again above the limit.
#include <cstdint>

#include "platform/desktop/desktop.h"

namespace desktop {

class LaunchNumbers {
 public:
  // Numbers from `first` on, which is above the limit.
  explicit LaunchNumbers(std::uint32_t first = kLaunchFailureLimit + 1) : next_(first) {}

  // The number of a new launch.
  std::uint32_t Take() {
    const std::uint32_t number = next_++;
    if (next_ <= kLaunchFailureLimit) next_ = kLaunchFailureLimit + 1;
    return number;
  }

  // The number the next Take gives.
  std::uint32_t Next() const { return next_; }

 private:
  std::uint32_t next_;
};

}  // namespace desktop
