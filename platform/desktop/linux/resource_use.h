#pragma once
// What the processes of a session use, as /proc tells it, at a cost that
// stays small however many processes the system runs: no walk of /proc.
// A session's members are its leader and those of the leader's descendants
// still in its session, found through the leader's children files every few
// rounds; each member's stat stays open and is read again each round
// (resident memory, CPU time, threads), its descriptors are counted by the
// size of its fd folder, kept open too, and its proportional set size is read from
// smaps_rollup every thirtieth round (null in between: it walks every
// mapping, and costs more than all the rest), where these may be read
// (another user's may not). Once the leader is gone, its session's members
// are found by a walk of /proc, on those rounds too.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/linux/unique_fd.h"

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

// Samples sessions round after round, from one thread at a time.
class SessionSampler {
 public:
  // One sample for each session given by its leader, in their order: the
  // sums over its live processes; not known for a session with none (or 0).
  std::vector<ResourceSample> Sample(const std::vector<pid_t>& sessions);

 private:
  struct Member {
    UniqueFd stat;       // its stat file, open
    UniqueFd fdFolder;   // its fd folder, opened as a path, whose size is its count
  };
  struct Session {
    std::map<pid_t, Member> members;
    bool leaderGone = false;
  };
  void FindMembers(pid_t leader, Session& session);
  std::map<pid_t, Session> sessions_;
  std::uint64_t round_ = 0;
};

}  // namespace desktop::linux_impl
