#pragma once
// The programs this desktop launched. Each launch starts a session of its
// own, led by the launched program; the launch is over only when the
// program and every process left in its session are gone. One thread
// watches every launch, reaps each program when it ends and keeps how it
// ended, so that the thread count stays the same however many programs a
// run launches.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/launch_numbers.h"
#include "platform/desktop/linux/unique_fd.h"
#include "platform/desktop/linux/wake_up.h"

namespace desktop::linux_impl {

// How a launched program ended.
struct ExitStatus {
  bool signaled = false;  // ended by a signal
  int code = 0;           // its exit code, or the number of the signal
};

// What is known of one launch.
struct LaunchInfo {
  pid_t pid = 0;               // the program, the leader of the launch's session
  bool ended = false;          // the program itself has ended
  ExitStatus status;           // how it ended, once it has
  bool stoppedByRun = false;   // a close request or the session's end came from the run
  bool closeAsked = false;     // the run asked the program to close
  bool killedByName = false;   // the run's kill by name signalled the program
  bool killedWithLaunch = false;  // the launch's end signalled the program
  bool over = false;           // the program and every process of its session are gone
};

class Launches {
 public:
  Launches() = default;
  ~Launches();
  Launches(const Launches&) = delete;
  Launches& operator=(const Launches&) = delete;

  // Takes a program just started as the leader of a new session. Returns
  // its launch number, above kLaunchFailureLimit and never given twice; 0
  // when the program cannot be watched (it is killed then).
  std::uint32_t Add(pid_t pid);
  // The number the next Add will give, so that the program can carry it.
  std::uint32_t NextNumber() const;

  // What is known of a launch; nothing for a number this desktop never gave
  // or whose record was dropped long after the launch was over.
  std::optional<LaunchInfo> Find(std::uint32_t launch) const;

  // The live processes of the launch's session, the program itself among
  // them while it runs. Empty once the launch is over.
  std::vector<pid_t> LiveProcesses(std::uint32_t launch);

  // Whether the process is in the launch's session: the program itself or
  // what it started. False once the launch is over.
  bool InSession(std::uint32_t launch, pid_t pid) const;
  // The launch not yet over in whose session the process is; 0 for none.
  std::uint32_t LaunchWith(pid_t pid) const;

  // Notes that the run asked the launch's program to close: its end is then
  // none of its own doing.
  void NoteStop(std::uint32_t launch);
  // Notes that the run's kill by name is about to signal a process: when it
  // is the program of a launch not yet over, the kill ends it, unless the
  // program ended otherwise first (its status tells).
  void NoteKilled(pid_t pid);

  // Kills every process still in the launch's session, sparing the
  // simulator itself and other users' processes. Does nothing once the
  // launch is over.
  void EndSession(std::uint32_t launch);
  // The same for every launch not yet over; from any thread.
  void EndEverySession();

  // Launches not yet over.
  std::size_t Running() const;

 private:
  struct Record {
    LaunchInfo info;
    UniqueFd pidfd;                     // the program's, until it is reaped
    std::map<pid_t, UniqueFd> members;  // processes left in the session after the program ended
  };

  void EndSessionOf(Record& record);
  void StartWatching();
  void Watch();
  void ProgramEnded(Record& record);
  void MemberEnded(Record& record, pid_t member);
  void Settle(Record& record);
  void DropOldRecords();

  mutable std::mutex mutex_;
  std::map<std::uint32_t, Record> records_;
  LaunchNumbers numbers_;
  std::thread watcher_;
  WakeUp wake_;  // makes the watcher look at the records anew
  bool stopping_ = false;
};

}  // namespace desktop::linux_impl
