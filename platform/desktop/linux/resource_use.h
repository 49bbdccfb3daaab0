#pragma once
// What the processes of a session use, as /proc tells it: one walk of
// /proc for every session asked about, the resident memory, CPU time and
// threads from each process's stat, its proportional set size from
// smaps_rollup and its open descriptors from its fd folder where these may
// be read (another user's may not).
#include <sys/types.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/desktop/desktop.h"

namespace desktop::linux_impl {

// The figures of one process's stat line.
struct StatUse {
  char state = 0;
  pid_t session = 0;
  long long cpuTicks = 0;  // user and system time, in clock ticks
  long long threads = 0;
  long long rssPages = 0;
};

// The figures of a stat file's text; nothing when it is not one.
std::optional<StatUse> ParseStatUse(std::string_view text);

// One sample for each session given by its leader, in their order: the sums
// over its live processes; not known for a session with none (or for 0).
std::vector<ResourceSample> SampleSessions(const std::vector<pid_t>& sessions);

}  // namespace desktop::linux_impl
