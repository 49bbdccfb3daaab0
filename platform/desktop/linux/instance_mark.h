#pragma once
// The mark a desktop puts in the environment of every program it launches,
// which whatever the program starts inherits: the desktop's own mark, and
// the number of the launch. A process bearing a desktop's mark is that
// desktop's runs', wherever it went: a helper that started a session of
// its own, or one whose parent ended, still carries it.
#include <string>

namespace desktop::linux_impl {

inline constexpr const char* kMarkVariable = "TESSARIN_INSTANCE";
inline constexpr const char* kLaunchVariable = "TESSARIN_LAUNCH";

// The start of every mark the desktops of this process give: the process's
// number and its start, which no other process since the system booted
// shares.
std::string MarkPrefixOfThisProcess();

// A mark unique to one desktop among all desktops of this system since it
// booted: the prefix and a count of the desktops this process made.
std::string NewMark();

}  // namespace desktop::linux_impl
