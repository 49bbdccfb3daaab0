#include "platform/desktop/linux/marked_processes.h"

#include <unistd.h>

#include <set>
#include <string>

#include "platform/desktop/linux/instance_mark.h"
#include "platform/desktop/linux/pidfd.h"
#include "platform/desktop/linux/process_table.h"
#include "platform/desktop/linux/unique_fd.h"

namespace desktop::linux_impl {
namespace {

// Processes that keep starting others are looked for this often at most.
constexpr int kPasses = 100;

bool Marked(pid_t pid, const MarkTest& accepts) {
  const auto environment = EnvironmentOf(pid);
  if (!environment) return false;
  const auto mark = VariableIn(*environment, kMarkVariable);
  return mark && accepts(*mark, VariableIn(*environment, kLaunchVariable));
}

}  // namespace

std::size_t EndMarkedProcesses(const MarkTest& accepts) {
  const pid_t self = getpid();
  const uid_t me = geteuid();
  std::set<pid_t> killed;  // a killed process may still be seen for a moment
  for (int pass = 0; pass < kPasses; ++pass) {
    bool killedAny = false;
    ForEachProcessNumber([&](pid_t pid, const char*) {
      if (pid <= 1 || pid == self || killed.count(pid) != 0) return;
      // Most processes carry no mark: their environment alone is read.
      if (!Marked(pid, accepts)) return;
      const UniqueFd fd(pidfd_open(pid, 0));
      if (!fd.Valid() || !Marked(pid, accepts)) return;
      const auto owner = OwnerOf(pid);
      if (!owner || *owner != me) return;
      if (pidfd_send_signal(fd.Get(), SIGKILL, nullptr, 0) != 0) return;
      killed.insert(pid);
      killedAny = true;
    });
    if (!killedAny) break;
  }
  return killed.size();
}

}  // namespace desktop::linux_impl
