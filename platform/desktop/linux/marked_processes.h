#pragma once
// The processes that carry a desktop's mark (instance_mark.h), found
// through /proc and ended through pidfds: what a run's programs started and
// left behind, wherever it went. Only this user's processes are ever
// signalled, and never the caller.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace desktop::linux_impl {

// Whether a process's marks are among those to end: its desktop's mark and
// its launch's number, when it has one.
using MarkTest = std::function<bool(std::string_view mark, std::optional<std::string_view> launch)>;

// Kills every live process of this user, but the caller, whose mark the
// test accepts; and again, until a pass finds none, so that what they start
// meanwhile ends too. A process is signalled through a pidfd opened before
// its marks and its owner are read, so that a number given out again is
// never signalled for the process that had it. The count killed.
std::size_t EndMarkedProcesses(const MarkTest& accepts);

}  // namespace desktop::linux_impl
