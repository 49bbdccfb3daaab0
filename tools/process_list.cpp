// Lists every process for tools/soak, one line each: its number, state
// letter, parent and executable's file name (empty when it cannot be read:
// a zombie, a kernel thread, another user's process), separated by tabs.
// The processes are walked, and their stat files read, by the desktop's own
// code.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/desktop/linux/proc_stat.h"
#include "platform/desktop/linux/process_table.h"

int main() {
  // This process is in /proc itself: none seen means /proc could not be read.
  bool any = false;
  desktop::linux_impl::ForEachProcessNumber([&](pid_t, const char* dir) {
    any = true;
    const auto stat = desktop::linux_impl::ReadProcStat(dir);
    if (!stat) return;
    char target[4096];
    const std::string link = std::string("/proc/") + dir + "/exe";
    const ssize_t n = readlink(link.c_str(), target, sizeof target);
    std::string exe;
    if (n > 0 && static_cast<std::size_t>(n) < sizeof target) exe.assign(target, static_cast<std::size_t>(n));
    exe = exe.substr(exe.find_last_of('/') + 1);
    std::printf("%s\t%c\t%d\t%s\n", dir, stat->state, static_cast<int>(stat->parent), exe.c_str());
  });
  return any ? 0 : 1;
}
