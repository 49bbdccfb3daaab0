#pragma once
#include <sys/types.h>

#include <optional>
#include <vector>

#include "desktop/desktop.h"

namespace desktop::linux_impl {

// Every live process in /proc order, with its executable's file name. A
// zombie is no live process.
std::vector<ProcessEntry> ListProcesses();

// The owner of a live process; nothing when it is gone or a zombie.
std::optional<uid_t> OwnerOf(pid_t pid);

}  // namespace desktop::linux_impl
