// A launched program that crashed and that the system's crash debugger
// holds. A program whose exception nothing handles starts the debugger
// that the AeDebug key names (Wine's winedbg where it names none); it
// attaches to the program and shows its box, and the program does not end
// until someone answers it. The launch's error mode (SEM_NOGPFAULTERRORBOX)
// keeps Windows' own error box away, but Wine 8 starts its debugger
// whatever the mode: neither a child's inherited mode, nor the program's
// own, nor a job's JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION stops it.
//
// So the held crash is found as such: the program is being debugged, and a
// process it started is the crash debugger. Its box is answered as a user
// answers it, by its close: the debugger then ends the program itself,
// with the code of the exception (winedbg after writing its backtrace, two
// seconds or so), and the program's end is seen as any other's.
#include <windows.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "platform/desktop/windows/windows_desktop.h"

namespace desktop::windows_impl {
namespace {

// The executable's name that a command starts: its first word, or the
// quoted path it starts with, without the folder; ".exe" where it names none.
std::wstring ExecutableOf(const std::wstring& command) {
  std::size_t from = command.find_first_not_of(L" \t");
  if (from == std::wstring::npos) return {};
  std::size_t to;
  if (command[from] == L'"') {
    to = command.find(L'"', ++from);
  } else {
    to = command.find_first_of(L" \t", from);
  }
  std::wstring path = command.substr(from, to == std::wstring::npos ? std::wstring::npos : to - from);
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) path.erase(0, slash + 1);
  if (path.find(L'.') == std::wstring::npos) path += L".exe";
  return path;
}

// The executables of the crash debuggers the system starts, for 64-bit
// programs and for 32-bit ones.
std::vector<std::wstring> CrashDebuggerNames() {
  std::vector<std::wstring> names;
  for (const wchar_t* key : {L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug",
                             L"Software\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug"}) {
    wchar_t command[1024] = {};
    DWORD type = 0;
    DWORD size = sizeof command - sizeof(wchar_t);
    // SHGetValue gives an expandable value expanded.
    if (SHGetValueW(HKEY_LOCAL_MACHINE, key, L"Debugger", &type, command, &size) != ERROR_SUCCESS) continue;
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    if (std::wstring name = ExecutableOf(command); !name.empty()) names.push_back(std::move(name));
  }
  if (names.empty()) names.emplace_back(L"winedbg.exe");
  return names;
}

std::uint64_t CreationTime(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// A crash debugger among the program's children, started by it, so not
// before it (an identifier given out again names another's child).
bool StartedByIt(HANDLE program, const ChildProcess& child, const std::vector<std::wstring>& names) {
  bool named = false;
  for (const auto& name : names) named = named || _wcsicmp(child.exeFile.c_str(), name.c_str()) == 0;
  if (!named) return false;
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, child.processId);
  if (!process) return false;
  const bool after = CreationTime(process) >= CreationTime(program);
  ::CloseHandle(process);
  return after;
}

}  // namespace

bool AnswerHeldCrash(Handle process, std::uint32_t processId, const std::function<void()>& seen) {
  const auto program = reinterpret_cast<HANDLE>(process);
  BOOL debugged = FALSE;
  if (!CheckRemoteDebuggerPresent(program, &debugged) || !debugged) return false;
  bool held = false;
  const std::vector<std::wstring> names = CrashDebuggerNames();
  for (const ChildProcess& child : ChildrenOf(processId)) {
    if (!StartedByIt(program, child, names)) continue;
    held = true;
    // Posted, not sent: the debugger may be busy with its backtrace.
    if (const Handle box = FirstVisibleWindowOf(child.processId)) {
      if (seen) seen();
      PostMessageW(reinterpret_cast<HWND>(box), WM_CLOSE, 0, 0);
    }
  }
  return held;  // a debugger someone attached by hand holds no crash
}

}  // namespace desktop::windows_impl
