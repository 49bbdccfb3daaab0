#pragma once
// What /proc says about processes, for tests. The stat files are read by
// the desktop's own reader.
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/linux/proc_stat.h"

// The state letter of a process, or 0 when it is gone, also while it is read.
inline char StateOf(pid_t pid) {
  const auto stat = desktop::linux_impl::ReadProcStat(pid);
  return stat ? stat->state : 0;
}

// Every process number in /proc, in its order.
inline std::vector<pid_t> AllProcesses() {
  std::vector<pid_t> pids;
  DIR* proc = opendir("/proc");
  if (!proc) return pids;
  while (dirent* d = readdir(proc)) {
    if (d->d_name[0] >= '0' && d->d_name[0] <= '9') pids.push_back(std::atoi(d->d_name));
  }
  closedir(proc);
  return pids;
}

// The live processes whose executable has this file name.
inline std::vector<pid_t> LiveProcessesNamed(const std::string& name) {
  std::vector<pid_t> pids;
  for (pid_t pid : AllProcesses()) {
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    std::string path(target, static_cast<std::size_t>(n));
    if (path.substr(path.find_last_of('/') + 1) == name) pids.push_back(pid);
  }
  return pids;
}

// The live processes whose kernel short name is this: a script's process
// has its script's name there, cut to 15 bytes, while its executable is the
// shell.
inline std::vector<pid_t> LiveProcessesCalled(const std::string& comm) {
  std::vector<pid_t> pids;
  for (pid_t pid : AllProcesses()) {
    const auto stat = desktop::linux_impl::ReadProcStat(pid);
    if (stat && stat->name == comm && desktop::linux_impl::IsLive(*stat)) pids.push_back(pid);
  }
  return pids;
}

// The zombie children of a process.
inline std::vector<pid_t> ZombieChildrenOf(pid_t parent) {
  std::vector<pid_t> zombies;
  for (pid_t pid : AllProcesses()) {
    const auto stat = desktop::linux_impl::ReadProcStat(pid);
    if (stat && stat->state == 'Z' && stat->parent == parent) zombies.push_back(pid);
  }
  return zombies;
}
