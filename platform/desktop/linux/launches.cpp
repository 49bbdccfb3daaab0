#include "platform/desktop/linux/launches.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <set>

#include "platform/desktop/linux/pidfd.h"
#include "platform/desktop/linux/process_table.h"

// Why a session is never taken for another one.
//
// The kernel gives a process number out again only when no process uses it
// any more: not as its own number, nor as its group's, nor as its session's.
// A launched program leads its session, so the session has the program's
// number, and the program is our child: until we reap it, even as a zombie,
// it holds that number. So as long as the program is not reaped, every
// process whose session has that number belongs to this launch.
//
// The program is reaped only by the watcher, and only once it has ended and
// a look at /proc found no live process left in its session. Processes
// found there are watched through pidfds; when the last of them ends, the
// session is looked at again. Every look at a session, every signal to its
// processes and every reaping happen under one lock, so no session is used
// after its number was let go; once reaped, the launch is over and its
// session is never looked at again.
//
// A process is signalled only through a pidfd opened before its session is
// checked once more in /proc. Had its number changed hands in between, the
// pidfd's process is dead and the signal reaches no one; while it lives,
// /proc shows that very process.

namespace desktop::linux_impl {
namespace {

// Launches long over are forgotten beyond this many.
constexpr std::size_t kKeptOver = 1024;
// A session whose processes keep forking is looked at this often at most.
constexpr int kEndPasses = 100;

bool Kill(const UniqueFd& pidfd) { return pidfd_send_signal(pidfd.Get(), SIGKILL, nullptr, 0) == 0; }

// A pidfd of a live process that is in the session now; none otherwise.
UniqueFd OpenMember(pid_t pid, pid_t session) {
  UniqueFd fd(pidfd_open(pid, 0));
  if (!fd.Valid()) return fd;
  const auto status = StatusOf(pid);
  if (!status || status->session != session) fd.Reset();
  return fd;
}

// Reaps the program a pidfd names once it has ended.
void Reap(const UniqueFd& pidfd) {
  siginfo_t info{};
  waitid(P_PIDFD, static_cast<id_t>(pidfd.Get()), &info, WEXITED | WNOHANG);
}

}  // namespace

Launches::~Launches() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (watcher_.joinable()) {
    wake_.Signal();
    watcher_.join();
  }
  // Programs still running go on; those that have ended are reaped.
  for (auto& [launch, record] : records_) {
    if (record.pidfd.Valid()) Reap(record.pidfd);
  }
}

std::uint32_t Launches::Add(pid_t pid) {
  std::unique_lock lock(mutex_);
  StartWatching();
  UniqueFd fd(wake_.Usable() ? pidfd_open(pid, 0) : -1);
  if (!fd.Valid()) {
    // A program that cannot be watched would never be reaped.
    lock.unlock();
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return 0;
  }
  const std::uint32_t launch = numbers_.Take();
  Record& record = records_[launch];
  record.info.pid = pid;
  record.pidfd = std::move(fd);
  wake_.Signal();
  return launch;
}

std::uint32_t Launches::NextNumber() const {
  std::lock_guard lock(mutex_);
  return numbers_.Next();
}

std::optional<LaunchInfo> Launches::Find(std::uint32_t launch) const {
  std::lock_guard lock(mutex_);
  auto it = records_.find(launch);
  if (it == records_.end()) return std::nullopt;
  return it->second.info;
}

std::vector<pid_t> Launches::LiveProcesses(std::uint32_t launch) {
  std::lock_guard lock(mutex_);
  auto it = records_.find(launch);
  if (it == records_.end() || it->second.info.over) return {};
  return LiveSessionMembers(it->second.info.pid);
}

bool Launches::InSession(std::uint32_t launch, pid_t pid) const {
  std::lock_guard lock(mutex_);
  auto it = records_.find(launch);
  if (it == records_.end() || it->second.info.over) return false;
  const auto status = StatusOf(pid);
  return status && status->session == it->second.info.pid;
}

std::uint32_t Launches::LaunchWith(pid_t pid) const {
  const auto status = StatusOf(pid);
  if (!status) return 0;
  std::lock_guard lock(mutex_);
  for (const auto& [launch, record] : records_) {
    if (!record.info.over && record.info.pid == status->session) return launch;
  }
  return 0;
}

void Launches::NoteStop(std::uint32_t launch) {
  std::lock_guard lock(mutex_);
  auto it = records_.find(launch);
  if (it == records_.end()) return;
  it->second.info.stoppedByRun = true;
  it->second.info.closeAsked = true;
}

void Launches::NoteKilled(pid_t pid) {
  std::lock_guard lock(mutex_);
  for (auto& [launch, record] : records_) {
    if (record.info.pid == pid && !record.info.over) {
      record.info.stoppedByRun = true;
      record.info.killedByName = true;
    }
  }
}

void Launches::EndSession(std::uint32_t launch) {
  std::lock_guard lock(mutex_);
  auto it = records_.find(launch);
  if (it != records_.end()) EndSessionOf(it->second);
}

void Launches::EndEverySession() {
  std::lock_guard lock(mutex_);
  for (auto& [launch, record] : records_) EndSessionOf(record);
}

void Launches::EndSessionOf(Record& record) {
  if (record.info.over) return;
  record.info.stoppedByRun = true;
  const pid_t session = record.info.pid;
  // A killed process may still be seen alive for a moment; it is killed once.
  std::set<pid_t> killed;
  // The program itself is killed through its pidfd before the session is
  // looked at: what it started before then is in /proc by then, and a
  // session with nothing else in it is looked at once.
  if (!record.info.ended) {
    const auto owner = OwnerOf(session);
    if (owner && *owner == geteuid() && Kill(record.pidfd)) {
      killed.insert(session);
      record.info.killedWithLaunch = true;
    }
  }
  for (int pass = 0; pass < kEndPasses; ++pass) {
    bool killedAny = false;
    for (pid_t pid : LiveSessionMembers(session)) {
      if (pid <= 1 || pid == getpid() || killed.count(pid) != 0) continue;
      const UniqueFd fd = OpenMember(pid, session);
      if (!fd.Valid()) continue;
      const auto owner = OwnerOf(pid);
      if (owner && *owner == geteuid() && Kill(fd)) {
        killed.insert(pid);
        killedAny = true;
      }
    }
    if (!killedAny) break;
  }
}

std::size_t Launches::Running() const {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const auto& [launch, record] : records_) count += record.info.over ? 0 : 1;
  return count;
}

void Launches::StartWatching() {
  if (watcher_.joinable()) return;
  if (!wake_.Open()) return;
  watcher_ = std::thread([this] { Watch(); });
}

// The watcher: one poll over the pidfds of every program not yet ended and
// of every process left in a session after its program ended.
void Launches::Watch() {
  struct Source {
    std::uint32_t launch = 0;
    pid_t member = 0;  // 0: the program itself
  };
  std::vector<pollfd> fds;
  std::vector<Source> sources;
  for (;;) {
    fds.assign(1, pollfd{wake_.Fd(), POLLIN, 0});
    sources.assign(1, Source{});
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      for (const auto& [launch, record] : records_) {
        if (record.info.over) continue;
        if (!record.info.ended) {
          fds.push_back(pollfd{record.pidfd.Get(), POLLIN, 0});
          sources.push_back(Source{launch, 0});
        }
        for (const auto& [pid, fd] : record.members) {
          fds.push_back(pollfd{fd.Get(), POLLIN, 0});
          sources.push_back(Source{launch, pid});
        }
      }
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    if (fds[0].revents != 0) wake_.Drain();
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      auto it = records_.find(sources[i].launch);
      if (it == records_.end()) continue;
      if (sources[i].member == 0) {
        ProgramEnded(it->second);
      } else {
        MemberEnded(it->second, sources[i].member);
      }
    }
    DropOldRecords();
  }
}

// The program's status is read without reaping it: as a zombie it keeps
// its session's number from being given out while the session is settled.
void Launches::ProgramEnded(Record& record) {
  siginfo_t info{};
  if (waitid(P_PIDFD, static_cast<id_t>(record.pidfd.Get()), &info, WEXITED | WNOWAIT | WNOHANG) != 0 ||
      info.si_pid == 0)
    return;
  record.info.ended = true;
  record.info.status.signaled = info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
  record.info.status.code = info.si_status;
  Settle(record);
}

void Launches::MemberEnded(Record& record, pid_t member) {
  if (record.members.erase(member) == 0) return;
  if (record.members.empty()) Settle(record);
}

// After the program ended: the processes left in its session are watched,
// and when none is left, the program is reaped and the launch is over.
void Launches::Settle(Record& record) {
  if (!record.info.ended || record.info.over) return;
  for (pid_t pid : LiveSessionMembers(record.info.pid)) {
    if (record.members.count(pid) != 0) continue;
    UniqueFd fd = OpenMember(pid, record.info.pid);
    if (fd.Valid()) record.members[pid] = std::move(fd);
  }
  if (!record.members.empty()) return;
  Reap(record.pidfd);
  record.pidfd.Reset();
  record.info.over = true;
}

void Launches::DropOldRecords() {
  std::size_t over = 0;
  for (const auto& [launch, record] : records_) over += record.info.over ? 1 : 0;
  for (auto it = records_.begin(); it != records_.end() && over > kKeptOver;) {
    if (it->second.info.over) {
      it = records_.erase(it);
      --over;
    } else {
      ++it;
    }
  }
}

}  // namespace desktop::linux_impl
