#include "platform/desktop/linux/process_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// The whole bytes of a small file of /proc; nothing when it cannot be read.
std::optional<std::string> ReadProcFile(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  if (n < 0) return std::nullopt;
  return bytes;
}

// The whole name of a program whose short name may have been cut: the
// file name of its command line's first word, when the short name is that
// name's start. Nothing when the two disagree, or the line cannot be read.
std::optional<std::string> NameFromCommandLine(const char* pidDir, std::string_view shortName) {
  char path[300];
  std::snprintf(path, sizeof path, "/proc/%s/cmdline", pidDir);
  const auto line = ReadProcFile(path);
  if (!line) return std::nullopt;
  const std::string_view first(line->c_str());  // up to the first zero byte
  const std::string_view name = first.substr(first.find_last_of('/') + 1);
  if (name.size() < kShortNameMax || name.substr(0, kShortNameMax) != shortName) return std::nullopt;
  return std::string(name);
}

bool IsPidName(const char* name) {
  if (*name == 0) return false;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

}  // namespace

void ForEachProcessNumber(const std::function<void(pid_t pid, const char* dir)>& visit) {
  DIR* proc = opendir("/proc");
  if (!proc) return;
  while (dirent* d = readdir(proc)) {
    if (IsPidName(d->d_name)) visit(static_cast<pid_t>(std::strtol(d->d_name, nullptr, 10)), d->d_name);
  }
  closedir(proc);
}

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> entries;
  char link[300];
  char target[4096];
  ForEachProcessNumber([&](pid_t pid, const char* dir) {
    ProcessEntry entry;
    entry.processId = static_cast<std::uint32_t>(pid);
    std::snprintf(link, sizeof link, "/proc/%s/exe", dir);
    const ssize_t n = readlink(link, target, sizeof target);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof target) {
      SetName(entry, BaseName(std::string_view(target, static_cast<std::size_t>(n))), true);
    } else if (n < 0 && errno == ENOENT) {
      // No executable to one who may look: a kernel thread, a zombie, or a
      // process whose end has begun. None is a live program.
      return;
    } else {
      // A process whose executable may not be read: the kernel's short name
      // stands in, and zombies and kernel threads are left out. A short
      // name of the greatest length may have been cut: the command line
      // tells the whole name, or the name stays uncertain.
      const auto stat = ReadProcStat(dir);
      if (!stat || !IsLive(*stat) || IsKernelThread(*stat)) return;
      if (stat->name.size() < kShortNameMax) {
        SetName(entry, stat->name, true);
      } else if (const auto whole = NameFromCommandLine(dir, stat->name)) {
        SetName(entry, *whole, true);
      } else {
        SetName(entry, stat->name, false);
      }
    }
    if (entry.exeFile.size() > ProcessEntry::kMaxName - 1) {
      entry.exeFile.resize(ProcessEntry::kMaxName - 1);
      entry.exactName = false;
    }
    entries.push_back(std::move(entry));
  });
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
  ForEachProcessNumber([&](pid_t pid, const char*) {
    if (getsid(pid) != session) return;
    const auto status = StatusOf(pid);
    if (status && status->session == session) members.push_back(pid);
  });
  return members;
}

std::optional<std::string> EnvironmentOf(pid_t pid) {
  return ReadProcFile(("/proc/" + std::to_string(pid) + "/environ").c_str());
}

std::optional<std::string_view> VariableIn(std::string_view environment, std::string_view name) {
  for (std::size_t start = 0; start < environment.size();) {
    std::size_t end = environment.find('\0', start);
    if (end == std::string_view::npos) end = environment.size();
    const std::string_view variable = environment.substr(start, end - start);
    if (variable.size() > name.size() && variable.starts_with(name) && variable[name.size()] == '=') {
      return variable.substr(name.size() + 1);
    }
    start = end + 1;
  }
  return std::nullopt;
}

EnvironmentValue EnvironmentVariableOf(pid_t pid, std::string_view name) {
  EnvironmentValue result;
  const auto environment = EnvironmentOf(pid);
  // An empty one tells nothing: a program has none for a moment while it is
  // being started.
  if (!environment || environment->empty()) return result;
  result.readable = true;
  if (const auto value = VariableIn(*environment, name)) result.value = std::string(*value);
  return result;
}

}  // namespace desktop::linux_impl
