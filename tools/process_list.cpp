// Lists every process for tools/soak, one line each: its number, state
// letter, parent and executable's file name (empty when it cannot be read:
// a zombie, a kernel thread, another user's process), separated by tabs.
// The stat files are read by the desktop's own reader.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/desktop/linux/proc_stat.h"

int main() {
  DIR* proc = opendir("/proc");
  if (!proc) return 1;
  while (dirent* d = readdir(proc)) {
    if (d->d_name[0] < '0' || d->d_name[0] > '9') continue;
    const auto stat = desktop::linux_impl::ReadProcStat(d->d_name);
    if (!stat) continue;
    char target[4096];
    const std::string link = std::string("/proc/") + d->d_name + "/exe";
    const ssize_t n = readlink(link.c_str(), target, sizeof target);
    std::string exe;
    if (n > 0 && static_cast<std::size_t>(n) < sizeof target) exe.assign(target, static_cast<std::size_t>(n));
    exe = exe.substr(exe.find_last_of('/') + 1);
    std::printf("%s\t%c\t%d\t%s\n", d->d_name, stat->state, static_cast<int>(stat->parent), exe.c_str());
  }
  closedir(proc);
  return 0;
}
