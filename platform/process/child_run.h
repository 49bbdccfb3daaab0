#pragma once
// A program run to its end as a child of this one, as a shrink runs each
// of its replays: a fresh process of its own, its arguments in UTF-8, its
// standard output and error into one file (made anew), its input from the
// null device, the environment this program has. It is waited for up to a
// limit; one that runs on past it is asked to stop (SIGTERM; on Windows it
// is ended), given a few seconds, then killed.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct ChildEnd {
  bool started = false;
  bool timedOut = false;  // ended by the limit
  int status = 0;         // its exit status (on Linux 128 + the signal that ended it)
  std::string why;        // when it could not be started: the system's reason, in UTF-8
};

ChildEnd RunChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& output, std::chrono::milliseconds limit);
