#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/desktop.h"

namespace desktop::linux_impl {

// Calls visit with the number of every process in /proc, in its order.
void ForEachProcessNumber(const std::function<void(pid_t pid, const char* dir)>& visit);

// Every live process of a program in /proc order, with its executable's
// file name in code page 1251. A zombie is no live process, and a kernel
// thread runs no program.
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

// A variable of the environment a process was started with.
struct EnvironmentValue {
  bool readable = false;             // the environment could be read, and was not empty
  std::optional<std::string> value;  // the variable's value, when it is there
};

// Reading another's environment is allowed only where inspecting the
// process is: never for another user's, nor for one that forbids it.
EnvironmentValue EnvironmentVariableOf(pid_t pid, std::string_view name);

// The environment a process was started with, NAME=value each ended by a
// zero byte; nothing when it cannot be read. A zombie's is empty.
std::optional<std::string> EnvironmentOf(pid_t pid);
// A variable's value in such an environment; nothing when it is not there.
std::optional<std::string_view> VariableIn(std::string_view environment, std::string_view name);

}  // namespace desktop::linux_impl
