#include "platform/desktop/linux/launches.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <set>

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

constexpr idtype_t kByPidfd = static_cast<idtype_t>(3);  // P_PIDFD

int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

bool Kill(int pidfd) { return syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) == 0; }

// A pidfd of a live process that is in the session now, or -1.
int OpenMember(pid_t pid, pid_t session) {
  const int fd = PidfdOpen(pid);
  if (fd < 0) return -1;
  const auto status = StatusOf(pid);
  if (!status || status->session != session) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

Launches::~Launches() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (watcher_.joinable()) {
    Wake();
    watcher_.join();
  }
  // Programs still running go on; those that have ended are reaped.
  for (auto& [launch, record] : records_) {
    for (auto& [pid, fd] : record.members) close(fd);
    if (record.pidfd >= 0) {
      siginfo_t info{};
      waitid(kByPidfd, static_cast<id_t>(record.pidfd), &info, WEXITED | WNOHANG);
      close(record.pidfd);
    }
  }
  if (wake_ >= 0) close(wake_);
}

std::uint32_t Launches::Add(pid_t pid) {
  std::unique_lock lock(mutex_);
  StartWatching();
  const int fd = wake_ >= 0 ? PidfdOpen(pid) : -1;
  if (fd < 0) {
    // A program that cannot be watched would never be reaped.
    lock.unlock();
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return 0;
  }
  const std::uint32_t launch = nextLaunch_++;
  // After four thousand million launches the numbers start again above the limit.
  if (nextLaunch_ <= kLaunchFailureLimit) nextLaunch_ = kLaunchFailureLimit + 1;
  Record& record = records_[launch];
  record.info.pid = pid;
  record.pidfd = fd;
  Wake();
  return launch;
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

void Launches::NoteStop(std::uint32_t launch) {
  std::lock_guard lock(mutex_);
  auto it = records_.find(launch);
  if (it != records_.end()) it->second.info.stoppedByRun = true;
}

void Launches::EndSession(std::uint32_t launch) {
  std::lock_guard lock(mutex_);
  auto it = records_.find(launch);
  if (it == records_.end() || it->second.info.over) return;
  Record& record = it->second;
  record.info.stoppedByRun = true;
  const pid_t session = record.info.pid;
  // A killed process may still be seen alive for a moment; it is killed once.
  std::set<pid_t> killed;
  for (int pass = 0; pass < kEndPasses; ++pass) {
    bool killedAny = false;
    for (pid_t pid : LiveSessionMembers(session)) {
      if (pid <= 1 || pid == getpid() || killed.count(pid) != 0) continue;
      const int fd = OpenMember(pid, session);
      if (fd < 0) continue;
      const auto owner = OwnerOf(pid);
      if (owner && *owner == geteuid() && Kill(fd)) {
        killed.insert(pid);
        killedAny = true;
      }
      close(fd);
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
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_ < 0) return;
  watcher_ = std::thread([this] { Watch(); });
}

void Launches::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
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
    fds.assign(1, pollfd{wake_, POLLIN, 0});
    sources.assign(1, Source{});
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      for (const auto& [launch, record] : records_) {
        if (record.info.over) continue;
        if (!record.info.ended) {
          fds.push_back(pollfd{record.pidfd, POLLIN, 0});
          sources.push_back(Source{launch, 0});
        }
        for (const auto& [pid, fd] : record.members) {
          fds.push_back(pollfd{fd, POLLIN, 0});
          sources.push_back(Source{launch, pid});
        }
      }
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    if (fds[0].revents != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t n = read(wake_, &count, sizeof count);
    }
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
  if (waitid(kByPidfd, static_cast<id_t>(record.pidfd), &info, WEXITED | WNOWAIT | WNOHANG) != 0 ||
      info.si_pid == 0)
    return;
  record.info.ended = true;
  record.info.status.signaled = info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
  record.info.status.code = info.si_status;
  Settle(record);
}

void Launches::MemberEnded(Record& record, pid_t member) {
  auto it = record.members.find(member);
  if (it == record.members.end()) return;
  close(it->second);
  record.members.erase(it);
  if (record.members.empty()) Settle(record);
}

// After the program ended: the processes left in its session are watched,
// and when none is left, the program is reaped and the launch is over.
void Launches::Settle(Record& record) {
  if (!record.info.ended || record.info.over) return;
  for (pid_t pid : LiveSessionMembers(record.info.pid)) {
    if (record.members.count(pid) != 0) continue;
    const int fd = OpenMember(pid, record.info.pid);
    if (fd >= 0) record.members[pid] = fd;
  }
  if (!record.members.empty()) return;
  siginfo_t info{};
  waitid(kByPidfd, static_cast<id_t>(record.pidfd), &info, WEXITED | WNOHANG);
  close(record.pidfd);
  record.pidfd = -1;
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
