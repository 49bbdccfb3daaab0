#include "platform/desktop/linux/linux_desktop.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop/linux/core_files.h"
#include "platform/desktop/linux/instance_mark.h"
#include "platform/desktop/linux/launch.h"
#include "platform/desktop/linux/marked_processes.h"
#include "platform/desktop/linux/pidfd.h"
#include "platform/desktop/linux/proc_stat.h"
#include "platform/desktop/linux/process_table.h"
#include "platform/desktop/linux/resource_use.h"
#include "platform/desktop/linux/window_systems.h"
#include "platform/text/cp1251.h"

extern char** environ;

namespace desktop {
namespace {

// Clock ticks since the system booted, as /proc counts a process's start.
unsigned long long BootTicksNow() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const auto hz = static_cast<unsigned long long>(sysconf(_SC_CLK_TCK));
  return static_cast<unsigned long long>(now.tv_sec) * hz +
         static_cast<unsigned long long>(now.tv_nsec) / (1000000000ULL / hz);
}

// The pictures of the kind named; none for a name of no kind.
std::unique_ptr<linux_impl::ScreenCapture> PicturesOf(const std::string& kind) {
  if (const linux_impl::WindowSystemKind* row = linux_impl::KindNamed(kind)) return row->capture();
  return linux_impl::NoPictures("снимок экрана недоступен: оконная система \"" + kind + "\" не известна");
}

}  // namespace

// The kind's server is opened before the first launch: a seat may gain its
// keyboard only as the server makes one, and keys sent before a program
// binds it would be lost.
LinuxDesktop::LinuxDesktop() : LinuxDesktop(nullptr, linux_impl::ChosenKind().name) {
  linux_impl::ServerOpening opening = linux_impl::ChosenKind().open();
  if (!opening.server) throw NoDesktop(opening.problem);
  server_ = std::move(opening.server);
}

LinuxDesktop::LinuxDesktop(std::unique_ptr<linux_impl::DisplayServer> server, std::string kind)
    : server_(std::move(server)),
      kind_(std::move(kind)),
      self_(getpid()),
      mark_(linux_impl::NewMark()),
      capture_(PicturesOf(kind_)) {}

// The file system holds names in UTF-8.
std::uint32_t LinuxDesktop::Launch(const std::string& file) {
  // The environment as it is now, with this desktop's mark and the launch's
  // number in place of any.
  const std::string markPrefix = std::string(kMarkVariable) + "=";
  const std::string launchPrefix = std::string(linux_impl::kLaunchVariable) + "=";
  std::vector<char*> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string_view v(*variable);
    if (!v.starts_with(markPrefix) && !v.starts_with(launchPrefix)) environment.push_back(*variable);
  }
  std::string mark = markPrefix + mark_;
  std::string number = launchPrefix + std::to_string(launches_.NextNumber());
  environment.push_back(mark.data());
  environment.push_back(number.data());
  environment.push_back(nullptr);
  linux_impl::UniqueFd output;
  if (!nextOutput_.empty()) output = output_.Keep(std::exchange(nextOutput_, std::string()));
  const auto opened = linux_impl::OpenFile(cp1251::ToUtf8(file), environment.data(), output.Get());
  output.Reset();
  if (opened.pid <= 0) return opened.failure;
  const std::uint32_t launch = launches_.Add(opened.pid);
  if (launch == 0) return launch;
  RememberStart(launch, opened.pid);
  lastLaunch_ = launch;
  // The program leads a session of its own, and whatever it starts stays in
  // it; its number is not given out again while the launch is watched.
  const pid_t session = opened.pid;
  server_->FocusFirstWindowOf([session](pid_t pid) {
    const auto status = linux_impl::StatusOf(pid);
    return status && status->session == session;
  });
  return launch;
}

std::uint32_t LinuxDesktop::CheckLaunch(const std::string& file) {
  const auto plan = linux_impl::PlanOpening(cp1251::ToUtf8(file));
  return plan.program.empty() ? plan.failure : kLaunchFailureLimit + 1;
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
  if (!processes.empty()) server_->CloseWindowsOf(processes);
}

// What left the session still carries the launch's number.
void LinuxDesktop::EndLaunch(std::uint32_t launched) {
  if (launched <= kLaunchFailureLimit) return;
  launches_.EndSession(launched);
  const std::string number = std::to_string(launched);
  linux_impl::EndMarkedProcesses([&](std::string_view mark, std::optional<std::string_view> launch) {
    return mark == mark_ && launch == number;
  });
}

void LinuxDesktop::EndLeftovers() {
  launches_.EndEverySession();
  linux_impl::EndMarkedProcesses([&](std::string_view mark, std::optional<std::string_view>) { return mark == mark_; });
}

KeyTarget LinuxDesktop::KeysGoTo() {
  const linux_impl::FocusedWindow focused = server_->KeyFocus();
  KeyTarget target;
  if (focused.pid <= 0) {
    target.ownWindow = ownKeyboard_ && ownKeyboard_();
    return target;
  }
  target.processId = static_cast<std::uint32_t>(focused.pid);
  target.ownWindow = focused.pid == self_;
  target.lastLaunch = OfLastLaunch(focused.pid);
  target.launch = target.lastLaunch ? lastLaunch_ : LaunchWith(focused.pid);
  // The program that had the focus is on its way out: the server or the
  // window manager moves the focus as its windows go, to a window that
  // cannot be told yet.
  if (target.launch != 0) {
    const auto launch = launches_.Find(target.launch);
    if (launch && (launch->stoppedByRun || launch->ended)) return KeyTarget{};
  }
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

std::uint32_t LinuxDesktop::LaunchWith(pid_t pid) {
  if (knownLaunch_.pid != pid || knownLaunch_.launches != lastLaunch_) {
    knownLaunch_.pid = pid;
    knownLaunch_.launches = lastLaunch_;
    knownLaunch_.launch = launches_.LaunchWith(pid);
  }
  return knownLaunch_.launch;
}

void LinuxDesktop::KeyEvent(std::uint8_t virtualKey, bool keyUp) { server_->Key(virtualKey, keyUp); }

void LinuxDesktop::PointerMove(std::int32_t dx, std::int32_t dy) { server_->MovePointer(dx, dy); }

void LinuxDesktop::HoldInput() { server_->Hold(); }

void LinuxDesktop::SendHeldInput() { server_->Send(); }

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
  linux_impl::UniqueFd fd(pidfd_open(pid, 0));
  if (!fd.Valid()) return 0;
  const Handle handle = nextHandle_++;
  processes_[handle] = OpenedProcess{pid, std::move(fd)};
  return handle;
}

// The terminate right alone does not allow reading the exit code.
bool LinuxDesktop::GetExitCodeProcess(Handle, std::uint32_t&) { return false; }

bool LinuxDesktop::TerminateProcess(Handle process, std::uint32_t) {
  auto it = processes_.find(process);
  if (it == processes_.end()) return false;
  // Noted before the signal: a program it ends may be reaped, and its
  // launch be over, before this thread could note it after.
  launches_.NoteKilled(it->second.pid);
  return pidfd_send_signal(it->second.fd.Get(), SIGKILL, nullptr, 0) == 0;
}

bool LinuxDesktop::CloseHandle(Handle handle) {
  if (snapshots_.Close(handle)) return true;
  auto it = processes_.find(handle);
  if (it == processes_.end()) return false;
  processes_.erase(it);
  return true;
}

std::uint32_t LinuxDesktop::PlatformId() { return kPlatformWin32NT; }

void LinuxDesktop::PlaceOwnWindow(const WindowPlace& place) {
  server_->PlaceOwnWindow({place.left, place.top, place.width, place.height, place.onTop});
}

void LinuxDesktop::KnowOwnKeyboard(std::function<bool()> ownWindowHasIt) { ownKeyboard_ = std::move(ownWindowHasIt); }

std::vector<ResourceSample> LinuxDesktop::SamplesOf(const std::vector<std::uint32_t>& launched) {
  std::vector<pid_t> sessions;
  for (const std::uint32_t launch : launched) {
    const auto info = launches_.Find(launch);
    sessions.push_back(info && !info->over ? info->pid : 0);
  }
  std::lock_guard lock(samplerMutex_);
  return sessionSampler_.Sample(sessions);
}

std::vector<Answers> linux_impl::DisplayServer::AnswersOf(const std::vector<std::vector<pid_t>>& launches) {
  return std::vector<Answers>(launches.size());
}

std::vector<Answers> LinuxDesktop::AnswersOf(const std::vector<std::uint32_t>& launched) {
  if (!server_) return std::vector<Answers>(launched.size());
  std::vector<std::vector<pid_t>> processes;
  for (const std::uint32_t launch : launched) {
    const auto info = launches_.Find(launch);
    processes.push_back(info && !info->over ? launches_.LiveProcesses(launch) : std::vector<pid_t>{});
  }
  return server_->AnswersOf(processes);
}

std::optional<LaunchFacts> LinuxDesktop::FactsOf(std::uint32_t launched) {
  const auto info = launches_.Find(launched);
  if (!info) return std::nullopt;
  LaunchFacts facts{static_cast<std::uint32_t>(info->pid), info->ended, info->status.signaled, info->status.code,
                     info->stoppedByRun};
  facts.closeAsked = info->closeAsked;
  facts.killKnown = true;
  // The run's kill ended the program only when the kill's signal did.
  if (info->ended && info->status.signaled && info->status.code == SIGKILL) {
    facts.killedBy = info->killedByName       ? LaunchFacts::KilledBy::Name
                     : info->killedWithLaunch ? LaunchFacts::KilledBy::Launch
                                              : LaunchFacts::KilledBy::None;
  }
  return facts;
}

void LinuxDesktop::RunBegins() {
  if (!firstRunBegan_) firstRunBegan_ = BootTicksNow();
}

bool LinuxDesktop::ClaimedByRun(std::uint32_t processId) {
  const auto pid = static_cast<pid_t>(processId);
  const auto stat = linux_impl::ReadProcStat(pid);
  if (!stat || !linux_impl::IsLive(*stat)) return false;
  const auto owner = linux_impl::OwnerOf(pid);
  if (!owner || *owner != geteuid()) return false;
  const auto mark = linux_impl::EnvironmentVariableOf(pid, kMarkVariable);
  if (!mark.readable) return false;
  if (mark.value) return *mark.value == mark_;
  // A tick is the clock's grain: a start within the tick the first run
  // began in may have come before it.
  return firstRunBegan_ && stat->startTime > *firstRunBegan_;
}

std::unique_ptr<Desktop> CreateSystemDesktop() { return std::make_unique<LinuxDesktop>(); }

}  // namespace desktop

namespace desktop {

image::Picture LinuxDesktop::Capture(Handle window) { return capture_->Take(static_cast<unsigned long>(window)); }

bool LinuxDesktop::OutputOfNextLaunch(const std::string& file) {
  nextOutput_ = file;
  return !file.empty();
}

// The program's executable and working folder, read as it starts; the
// oldest are let go, as a core file is looked for only at a crash.
void LinuxDesktop::RememberStart(std::uint32_t launch, pid_t pid) {
  constexpr std::size_t kKept = 256;
  std::error_code error;
  const std::string proc = "/proc/" + std::to_string(pid);
  Started started;
  started.executable = std::filesystem::read_symlink(proc + "/exe", error).string();
  started.directory = std::filesystem::read_symlink(proc + "/cwd", error).string();
  if (started.directory.empty()) started.directory = std::filesystem::current_path(error).string();
  if (started_.size() >= kKept) started_.erase(started_.begin());
  started_[launch] = std::move(started);
}

std::string LinuxDesktop::DumpOf(std::uint32_t launched) {
  const auto info = launches_.Find(launched);
  const auto it = started_.find(launched);
  if (!info || !info->ended || !info->status.signaled || it == started_.end()) return {};
  linux_impl::CrashedProgram program;
  program.pid = info->pid;
  program.uid = getuid();
  program.executable = it->second.executable;
  program.name = std::filesystem::path(program.executable).filename().string().substr(0, 15);
  program.directory = it->second.directory;
  return linux_impl::CoreFileOf(program, linux_impl::SystemCorePattern()).string();
}

}  // namespace desktop
