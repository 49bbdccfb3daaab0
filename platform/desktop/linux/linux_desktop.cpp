#include "platform/desktop/linux/linux_desktop.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/desktop/linux/launch.h"
#include "platform/desktop/linux/process_table.h"
#include "platform/desktop/linux/x11_focus.h"
#include "platform/text/cp1251.h"

namespace desktop {

LinuxDesktop::LinuxDesktop() : self_(getpid()) {}

LinuxDesktop::~LinuxDesktop() {
  for (auto& [handle, fd] : processes_) close(fd);
}

// The file system holds names in UTF-8.
std::uint32_t LinuxDesktop::Launch(const std::string& file) {
  const auto opened = linux_impl::OpenFile(cp1251::ToUtf8(file));
  if (opened.pid <= 0) return opened.failure;
  const std::uint32_t launch = launches_.Add(opened.pid);
  if (launch == 0) return launch;
  lastLaunch_ = launch;
  // The program leads a session of its own, and whatever it starts stays in
  // it; its number is not given out again while the launch is watched.
  const pid_t session = opened.pid;
  x11_.FocusFirstWindowOf([session](pid_t pid) {
    const auto status = linux_impl::StatusOf(pid);
    return status && status->session == session;
  });
  return launch;
}

void LinuxDesktop::Pause(std::uint32_t milliseconds) {
  std::unique_lock lock(pauseMutex_);
  pauseCut_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return pausesCut_; });
}

void LinuxDesktop::CutPausesShort(bool cut) {
  {
    std::lock_guard lock(pauseMutex_);
    pausesCut_ = cut;
  }
  pauseCut_.notify_all();
}

void LinuxDesktop::CloseRequest(std::uint32_t launched) {
  launches_.NoteStop(launched);
  const auto processes = launches_.LiveProcesses(launched);
  if (!processes.empty()) x11_.CloseWindowsOf(processes);
}

void LinuxDesktop::EndLaunch(std::uint32_t launched) { launches_.EndSession(launched); }

KeyTarget LinuxDesktop::KeysGoTo() {
  const linux_impl::FocusedWindow focused = x11_.KeyFocus();
  KeyTarget target;
  if (focused.pid <= 0) return target;
  target.processId = static_cast<std::uint32_t>(focused.pid);
  target.ownWindow = focused.pid == self_;
  target.lastLaunch = OfLastLaunch(focused.pid);
  return target;
}

bool LinuxDesktop::OfLastLaunch(pid_t pid) {
  if (lastLaunch_ == 0) return false;
  if (lastAnswer_.pid != pid || lastAnswer_.launch != lastLaunch_) {
    lastAnswer_.pid = pid;
    lastAnswer_.launch = lastLaunch_;
    lastAnswer_.last = launches_.InSession(lastLaunch_, pid);
  }
  return lastAnswer_.last;
}

void LinuxDesktop::KeyEvent(std::uint8_t virtualKey, bool keyUp) { x11_.Key(virtualKey, keyUp); }

void LinuxDesktop::PointerMove(std::int32_t dx, std::int32_t dy) { x11_.MovePointer(dx, dy); }

Handle LinuxDesktop::CreateProcessSnapshot() { return snapshots_.Add(linux_impl::ListProcesses(), nextHandle_); }

bool LinuxDesktop::ProcessFirst(Handle snapshot, ProcessEntry& entry) { return snapshots_.First(snapshot, entry); }

bool LinuxDesktop::ProcessNext(Handle snapshot, ProcessEntry& entry) { return snapshots_.Next(snapshot, entry); }

// Like Windows for an ordinary user, the process may be opened only when it
// is one's own; the simulator itself and process 1 are never opened.
Handle LinuxDesktop::OpenProcess(std::uint32_t access, bool, std::uint32_t processId) {
  if ((access & kProcessTerminate) == 0) return 0;
  const auto pid = static_cast<pid_t>(processId);
  if (pid <= 1 || pid == getpid()) return 0;
  const auto owner = linux_impl::OwnerOf(pid);
  if (!owner || *owner != geteuid()) return 0;
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return 0;
  const Handle handle = nextHandle_++;
  processes_[handle] = fd;
  return handle;
}

// The terminate right alone does not allow reading the exit code.
bool LinuxDesktop::GetExitCodeProcess(Handle, std::uint32_t&) { return false; }

bool LinuxDesktop::TerminateProcess(Handle process, std::uint32_t) {
  auto it = processes_.find(process);
  if (it == processes_.end()) return false;
  return syscall(SYS_pidfd_send_signal, it->second, SIGKILL, nullptr, 0) == 0;
}

bool LinuxDesktop::CloseHandle(Handle handle) {
  if (snapshots_.Close(handle)) return true;
  auto it = processes_.find(handle);
  if (it == processes_.end()) return false;
  close(it->second);
  processes_.erase(it);
  return true;
}

std::uint32_t LinuxDesktop::PlatformId() { return kPlatformWin32NT; }

std::optional<LaunchFacts> LinuxDesktop::FactsOf(std::uint32_t launched) {
  const auto info = launches_.Find(launched);
  if (!info) return std::nullopt;
  return LaunchFacts{static_cast<std::uint32_t>(info->pid), info->ended, info->status.signaled, info->status.code,
                     info->stoppedByRun};
}

std::unique_ptr<Desktop> CreateSystemDesktop() { return std::make_unique<LinuxDesktop>(); }

}  // namespace desktop
