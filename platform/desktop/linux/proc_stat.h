#pragma once
// What /proc/PID/stat says of a process: read and parsed here alone, for
// the desktop, the tests and the soak's process list.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace desktop::linux_impl {

struct ProcStat {
  std::string name;  // the kernel's short name, cut to 15 bytes
  char state = 0;    // R, S, D, T, Z (a zombie), X (dead), ...
  pid_t parent = 0;
  pid_t group = 0;
  pid_t session = 0;
  // When the process started, in clock ticks since the system booted; 0
  // when the text does not reach that far.
  unsigned long long startTime = 0;
  // The kernel's flags for the process; 0 when the text does not reach that far.
  unsigned long long flags = 0;
};

// The fields of a stat file's text; nothing when the text is not one. The
// name stands in parentheses and may hold blanks and parentheses itself:
// it ends at the last closing one.
std::optional<ProcStat> ParseProcStat(std::string_view text);

// The stat of a process, named by its number or its directory's name in
// /proc; nothing when it is gone, also while it is read.
std::optional<ProcStat> ReadProcStat(pid_t pid);
std::optional<ProcStat> ReadProcStat(const char* pidDir);

// Neither a zombie nor dead.
inline bool IsLive(const ProcStat& stat) { return stat.state != 'Z' && stat.state != 'X'; }

// A thread of the kernel's own, which runs no program.
inline bool IsKernelThread(const ProcStat& stat) {
  constexpr unsigned long long kKernelThreadFlag = 0x00200000;  // PF_KTHREAD
  return (stat.flags & kKernelThreadFlag) != 0;
}

}  // namespace desktop::linux_impl
