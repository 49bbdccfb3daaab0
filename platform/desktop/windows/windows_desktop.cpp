#include "platform/desktop/windows/windows_desktop.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "platform/desktop/own_display.h"
#include "platform/text/cp1251.h"
#include "platform/text/windows_text.h"

namespace desktop {

namespace {
std::uint32_t QueryPlatformId() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&info)) return 0;
#pragma GCC diagnostic pop
  return info.dwPlatformId;
}
}  // namespace

WindowsDesktop::WindowsDesktop()
    : platformId_(QueryPlatformId()), pausesCut_(reinterpret_cast<Handle>(CreateEventW(nullptr, TRUE, FALSE, nullptr))) {}

WindowsDesktop::~WindowsDesktop() {
  if (pausesCut_) ::CloseHandle(reinterpret_cast<HANDLE>(pausesCut_));
  for (const auto& [id, launch] : launched_) ::CloseHandle(reinterpret_cast<HANDLE>(launch.process));
}

// The shell's "open" verb, owned by the application's main window. The
// launch result is the process identifier, so that the close request can
// find the program's windows; a failure keeps the shell's code, 32 or below.
std::uint32_t WindowsDesktop::Launch(const std::string& file) {
  const std::wstring name = cp1251::ToWide(file);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.hwnd = reinterpret_cast<HWND>(owner_);
  info.lpVerb = L"open";
  info.lpFile = name.c_str();
  info.nShow = SW_SHOWNORMAL;
  // The error mode is this program's own again once the launch is made.
  const UINT mode = SetErrorMode(0);
  SetErrorMode(mode | SEM_NOGPFAULTERRORBOX);
  const BOOL ok = ShellExecuteExW(&info);
  SetErrorMode(mode);
  const auto code = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(info.hInstApp));
  if (!ok) return code > kLaunchFailureLimit || code == 0 ? kLaunchFileNotFound : code;
  if (!info.hProcess) return code;  // opened by a program that was running already
  const DWORD id = GetProcessId(info.hProcess);
  if (id <= kLaunchFailureLimit) {
    ::CloseHandle(info.hProcess);
    return code;
  }
  // An identifier given out again names the new program from now on.
  if (auto it = launched_.find(id); it != launched_.end()) ::CloseHandle(reinterpret_cast<HANDLE>(it->second.process));
  launched_[id] = Launched{reinterpret_cast<Handle>(info.hProcess)};
  wchar_t image[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  if (QueryFullProcessImageNameW(info.hProcess, 0, image, &length)) {
    const std::wstring path(image, length);
    launched_[id].exeName = path.substr(path.find_last_of(L"\\/") + 1);
  }
  // The program may take the foreground itself; failing that, its first
  // window is brought there once it shows.
  AllowSetForegroundWindow(id);
  lastLaunch_ = id;
  bringForward_ = true;
  return id;
}

std::uint32_t WindowsDesktop::CheckLaunch(const std::string& file) {
  constexpr std::uint32_t kNoAssociation = 31;  // SE_ERR_NOASSOC
  const std::wstring name = cp1251::ToWide(file);
  if (name.empty()) return kLaunchFileNotFound;
  if (PathIsURLW(name.c_str())) {
    wchar_t scheme[64] = {};
    DWORD length = 64;
    if (FAILED(UrlGetPartW(name.c_str(), scheme, &length, URL_PART_SCHEME, 0))) return kNoAssociation;
    DWORD size = 0;
    const HRESULT found = AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_COMMAND, scheme, L"open", nullptr, &size);
    return found == S_OK || found == S_FALSE ? kLaunchFailureLimit + 1 : kNoAssociation;
  }
  wchar_t program[MAX_PATH] = {};
  const auto code = static_cast<std::uint32_t>(
      reinterpret_cast<std::uintptr_t>(FindExecutableW(name.c_str(), nullptr, program)));
  return code > kLaunchFailureLimit ? kLaunchFailureLimit + 1 : code;
}

void WindowsDesktop::EndLaunch(std::uint32_t launched) {
  heldCrashSeen_.erase(launched);
  auto it = launched_.find(launched);
  if (it == launched_.end()) return;
  ::CloseHandle(reinterpret_cast<HANDLE>(it->second.process));
  launched_.erase(it);
}

std::optional<LaunchFacts> WindowsDesktop::FactsOf(std::uint32_t launched) {
  auto it = launched_.find(launched);
  if (it == launched_.end()) return std::nullopt;
  LaunchFacts facts{launched};
  facts.stoppedByRun = it->second.stoppedByRun;
  facts.closeAsked = it->second.stoppedByRun;  // only the close request stops a launch here
  const auto process = reinterpret_cast<HANDLE>(it->second.process);
  DWORD code = 0;
  if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0 && ::GetExitCodeProcess(process, &code)) {
    facts.ended = true;
    facts.code = code;
  } else {
    // The box is in the picture of the crash, taken as it is first seen.
    windows_impl::AnswerHeldCrash(it->second.process, launched, [&] {
      if (heldCrashSeen_.count(launched) == 0) heldCrashSeen_[launched] = windows_impl::CapturePicture(0);
    });
  }
  return facts;
}

void WindowsDesktop::Pause(std::uint32_t milliseconds) {
  if (!pausesCut_) {
    Sleep(milliseconds);
    return;
  }
  WaitForSingleObject(reinterpret_cast<HANDLE>(pausesCut_), milliseconds);
}

void WindowsDesktop::CutPausesShort(bool cut) {
  if (!pausesCut_) return;
  const auto event = reinterpret_cast<HANDLE>(pausesCut_);
  if (cut) {
    SetEvent(event);
  } else {
    ResetEvent(event);
  }
}

void WindowsDesktop::CloseRequest(std::uint32_t launched) {
  if (auto it = launched_.find(launched); it != launched_.end()) it->second.stoppedByRun = true;
  if (launched > kLaunchFailureLimit) windows_impl::CloseWindowsOf(launched);
}

KeyTarget WindowsDesktop::KeysGoTo() {
  if (bringForward_) {
    const auto launch = launched_.find(lastLaunch_);
    const bool running = launch != launched_.end() &&
                         WaitForSingleObject(reinterpret_cast<HANDLE>(launch->second.process), 0) == WAIT_TIMEOUT;
    const Handle window = running ? windows_impl::FirstVisibleWindowOf(lastLaunch_) : 0;
    if (window != 0) SetForegroundWindow(reinterpret_cast<HWND>(window));
    bringForward_ = running && window == 0;
  }
  KeyTarget target;
  DWORD process = 0;
  if (const HWND foreground = GetForegroundWindow()) GetWindowThreadProcessId(foreground, &process);
  if (process == 0) return target;
  target.processId = process;
  target.ownWindow = process == GetCurrentProcessId();
  target.lastLaunch = process == lastLaunch_;
  if (launched_.count(process) != 0) target.launch = process;
  return target;
}

void WindowsDesktop::KeyEvent(std::uint8_t virtualKey, bool keyUp) {
  keybd_event(virtualKey, 0, keyUp ? KEYEVENTF_KEYUP : 0, 0);
}

void WindowsDesktop::PointerMove(std::int32_t dx, std::int32_t dy) {
  mouse_event(MOUSEEVENTF_MOVE, static_cast<DWORD>(dx), static_cast<DWORD>(dy), 0, 0);
}

Handle WindowsDesktop::CreateProcessSnapshot() { return windows_impl::CreateSnapshot(); }

bool WindowsDesktop::ProcessFirst(Handle snapshot, ProcessEntry& entry) {
  return windows_impl::FirstProcess(snapshot, entry);
}

bool WindowsDesktop::ProcessNext(Handle snapshot, ProcessEntry& entry) {
  return windows_impl::NextProcess(snapshot, entry);
}

// The simulator never opens its own process, so it never kills itself.
Handle WindowsDesktop::OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) {
  if (processId == GetCurrentProcessId()) return 0;
  return reinterpret_cast<Handle>(::OpenProcess(access, inherit ? TRUE : FALSE, processId));
}

bool WindowsDesktop::GetExitCodeProcess(Handle process, std::uint32_t& exitCode) {
  DWORD code = 0;
  if (!::GetExitCodeProcess(reinterpret_cast<HANDLE>(process), &code)) return false;
  exitCode = code;
  return true;
}

bool WindowsDesktop::TerminateProcess(Handle process, std::uint32_t exitCode) {
  return ::TerminateProcess(reinterpret_cast<HANDLE>(process), exitCode) != 0;
}

bool WindowsDesktop::CloseHandle(Handle handle) { return ::CloseHandle(reinterpret_cast<HANDLE>(handle)) != 0; }

namespace {
std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
}  // namespace

void WindowsDesktop::RunBegins() {
  if (firstRunBegan_ != 0) return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  firstRunBegan_ = Ticks(now);
}

bool WindowsDesktop::ClaimedByRun(std::uint32_t processId) {
  if (launched_.count(processId) != 0) return true;
  if (firstRunBegan_ == 0) return false;
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return false;
  FILETIME created{}, exited{}, kernel{}, user{};
  const bool known = GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
  ::CloseHandle(process);
  return known && Ticks(created) > firstRunBegan_;
}

std::unique_ptr<Desktop> CreateSystemDesktop() { return std::make_unique<WindowsDesktop>(); }

// A launched program is no child of the program's on Windows, and nothing
// is kept past the program's end.
std::unique_ptr<Guardian> StartGuardian(std::function<void()>) { return nullptr; }

// The command line refuses --xvfb on Windows; nothing is started.
OwnDisplayOpening StartOwnDisplay() { return {nullptr, "--xvfb: X-сервера своего на Windows нет"}; }

}  // namespace desktop

namespace desktop {

image::Picture WindowsDesktop::Capture(Handle window) { return windows_impl::CapturePicture(window); }

image::Picture WindowsDesktop::CrashPicture(std::uint32_t launched) {
  const auto it = heldCrashSeen_.find(launched);
  if (it == heldCrashSeen_.end()) return Capture(0);
  image::Picture seen = std::move(it->second);
  heldCrashSeen_.erase(it);
  return seen;
}

std::string WindowsDesktop::DumpOf(std::uint32_t launched) {
  const auto it = launched_.find(launched);
  if (it == launched_.end()) return {};
  return windows_text::Narrow(windows_impl::MinidumpOf(it->second.exeName, launched));
}

}  // namespace desktop
