#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace desktop::linux_impl {

// A program started, or the failure code of the "open" verb.
struct Opened {
  pid_t pid = 0;             // above 0 when a program was started
  std::uint32_t failure = 0;  // at or below kLaunchFailureLimit, when none was
};

// What opening a file would start: a program and its arguments, or, when
// nothing would start, the failure code of the "open" verb.
struct OpeningPlan {
  std::string program;  // empty when nothing would start
  std::vector<std::string> arguments;
  std::uint32_t failure = 0;
};

// Looks, without starting anything, for what OpenFile would start: the
// executable, found as OpenFile finds it, or the handler of a URL or a
// document.
OpeningPlan PlanOpening(const std::string& file);

// Opens a file, named in UTF-8, the way the desktop's "open" verb does. An
// executable is started directly: a name with a slash as it is, a bare name
// from the working directory first, then from PATH. A URL, and any other
// file that exists, go to the desktop's default handler, xdg-open. No shell
// ever sees the name, and it is never taken for an option. The started
// program leads a session of its own, its standard streams on /dev/null and
// no descriptor inherited, with the environment given; the caller reaps it.
// Given an output descriptor, its standard output and error go there.
Opened OpenFile(const std::string& file, char* const* environment, int output = -1);

}  // namespace desktop::linux_impl
