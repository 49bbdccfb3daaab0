#pragma once
// What /proc says about processes, for tests.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// The live processes whose executable has this file name.
inline std::vector<pid_t> LiveProcessesNamed(const std::string& name) {
  std::vector<pid_t> pids;
  DIR* proc = opendir("/proc");
  if (!proc) return pids;
  while (dirent* d = readdir(proc)) {
    if (d->d_name[0] < '0' || d->d_name[0] > '9') continue;
    char target[4096];
    const std::string link = std::string("/proc/") + d->d_name + "/exe";
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    std::string path(target, static_cast<std::size_t>(n));
    if (path.substr(path.find_last_of('/') + 1) == name) pids.push_back(std::atoi(d->d_name));
  }
  closedir(proc);
  return pids;
}

// The live processes whose kernel short name is this: a script's process
// has its script's name there, cut to 15 bytes, while its executable is the
// shell.
inline std::vector<pid_t> LiveProcessesCalled(const std::string& comm) {
  std::vector<pid_t> pids;
  DIR* proc = opendir("/proc");
  if (!proc) return pids;
  while (dirent* d = readdir(proc)) {
    if (d->d_name[0] < '0' || d->d_name[0] > '9') continue;
    const std::string path = std::string("/proc/") + d->d_name + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) continue;
    const std::string text(buffer, static_cast<std::size_t>(n));
    const auto from = text.find('('), to = text.rfind(')');
    if (from == std::string::npos || to == std::string::npos || to + 2 >= text.size()) continue;
    const char state = text[to + 2];
    if (text.substr(from + 1, to - from - 1) == comm && state != 'Z' && state != 'X')
      pids.push_back(std::atoi(d->d_name));
  }
  closedir(proc);
  return pids;
}

// The zombie children of a process.
inline std::vector<pid_t> ZombieChildrenOf(pid_t parent) {
  std::vector<pid_t> zombies;
  DIR* proc = opendir("/proc");
  if (!proc) return zombies;
  while (dirent* d = readdir(proc)) {
    if (d->d_name[0] < '0' || d->d_name[0] > '9') continue;
    const std::string path = std::string("/proc/") + d->d_name + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) continue;
    const std::string text(buffer, static_cast<std::size_t>(n));
    const auto paren = text.rfind(')');
    if (paren == std::string::npos || paren + 4 >= text.size()) continue;
    const char state = text[paren + 2];
    const pid_t ppid = std::atoi(text.c_str() + paren + 4);
    if (state == 'Z' && ppid == parent) zombies.push_back(std::atoi(d->d_name));
  }
  closedir(proc);
  return zombies;
}
