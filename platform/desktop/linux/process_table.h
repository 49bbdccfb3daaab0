#pragma once
#include <sys/types.h>

#include <optional>
#include <vector>

#include "platform/desktop/desktop.h"

namespace desktop::linux_impl {

// Every live process in /proc order, with its executable's file name in
// code page 1251. A zombie is no live process.
std::vector<ProcessEntry> ListProcesses();

// The owner of a live process; nothing when it is gone or a zombie.
std::optional<uid_t> OwnerOf(pid_t pid);

struct ProcessStatus {
  char state = 0;
  pid_t session = 0;
};

// The state and session of a live process; nothing when it is gone or a zombie.
std::optional<ProcessStatus> StatusOf(pid_t pid);

// The live processes whose session is the given one, in /proc order.
std::vector<pid_t> LiveSessionMembers(pid_t session);

}  // namespace desktop::linux_impl
