#include "platform/desktop/linux/instance_mark.h"

#include <unistd.h>

#include <atomic>

#include "platform/desktop/linux/proc_stat.h"

namespace desktop::linux_impl {

std::string MarkPrefixOfThisProcess() {
  const auto self = ReadProcStat(getpid());
  return std::to_string(getpid()) + "-" + std::to_string(self ? self->startTime : 0) + "-";
}

std::string NewMark() {
  static std::atomic<unsigned> made{0};
  return MarkPrefixOfThisProcess() + std::to_string(made++);
}

}  // namespace desktop::linux_impl
