#include "platform/desktop/linux/process_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/desktop/linux/proc_stat.h"
#include "platform/text/cp1251.h"

namespace desktop::linux_impl {
namespace {

std::string_view BaseName(std::string_view path) {
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) path.remove_suffix(kDeleted.size());
  return path.substr(path.find_last_of('/') + 1);
}

// The kernel keeps a short name of this many bytes at most; a longer one is cut.
constexpr std::size_t kShortNameMax = 15;

// A name from the system, in code page 1251 when it has a form there.
void SetName(ProcessEntry& entry, std::string_view utf8, bool whole) {
  if (auto name = cp1251::FromUtf8Exactly(utf8)) {
    entry.exeFile = std::move(*name);
    entry.exactName = whole;
  } else {
    entry.exeFile = cp1251::FromUtf8(utf8);
    entry.exactName = false;
  }
}

bool IsPidName(const char* name) {
  if (*name == 0) return false;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

}  // namespace

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> entries;
  DIR* proc = opendir("/proc");
  if (!proc) return entries;
  char link[300];
  char target[4096];
  while (dirent* d = readdir(proc)) {
    if (!IsPidName(d->d_name)) continue;
    ProcessEntry entry;
    entry.processId = static_cast<std::uint32_t>(std::strtoul(d->d_name, nullptr, 10));
    std::snprintf(link, sizeof link, "/proc/%s/exe", d->d_name);
    const ssize_t n = readlink(link, target, sizeof target);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof target) {
      SetName(entry, BaseName(std::string_view(target, static_cast<std::size_t>(n))), true);
    } else {
      // A zombie, a kernel thread or a process whose executable may not be
      // read: the kernel's short name stands in, and zombies are left out.
      // A short name of the greatest length may have been cut.
      const auto stat = ReadProcStat(d->d_name);
      if (!stat || !IsLive(*stat)) continue;
      SetName(entry, stat->name, stat->name.size() < kShortNameMax);
    }
    if (entry.exeFile.size() > ProcessEntry::kMaxName - 1) {
      entry.exeFile.resize(ProcessEntry::kMaxName - 1);
      entry.exactName = false;
    }
    entries.push_back(std::move(entry));
  }
  closedir(proc);
  return entries;
}

std::optional<uid_t> OwnerOf(pid_t pid) {
  const auto stat = ReadProcStat(pid);
  if (!stat || !IsLive(*stat)) return std::nullopt;
  // The real user from the status file; /proc/PID itself may show root.
  FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "re");
  if (!status) return std::nullopt;
  std::optional<uid_t> owner;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    unsigned long uid = 0;
    if (std::sscanf(line, "Uid: %lu", &uid) == 1) {
      owner = static_cast<uid_t>(uid);
      break;
    }
  }
  std::fclose(status);
  return owner;
}

std::optional<ProcessStatus> StatusOf(pid_t pid) {
  const auto stat = ReadProcStat(pid);
  if (!stat || !IsLive(*stat)) return std::nullopt;
  return ProcessStatus{stat->state, stat->session};
}

// The session of each process comes from getsid, which reads no file; only
// the members' stat files are read, for their state.
std::vector<pid_t> LiveSessionMembers(pid_t session) {
  std::vector<pid_t> members;
  DIR* proc = opendir("/proc");
  if (!proc) return members;
  while (dirent* d = readdir(proc)) {
    if (!IsPidName(d->d_name)) continue;
    const auto pid = static_cast<pid_t>(std::strtol(d->d_name, nullptr, 10));
    if (getsid(pid) != session) continue;
    const auto status = StatusOf(pid);
    if (status && status->session == session) members.push_back(pid);
  }
  closedir(proc);
  return members;
}

}  // namespace desktop::linux_impl
