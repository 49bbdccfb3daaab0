// The process snapshot of kernel32, whose functions are looked up by name
// at first use: where the system lacks them, there is no snapshot. The
// names come in UTF-16 and are converted to code page 1251; a name that has
// no form there is marked so and matches no name. A process's children
// keep their names in UTF-16.
#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>
#include <string_view>

#include "platform/desktop/windows/windows_desktop.h"
#include "platform/text/cp1251.h"

namespace desktop::windows_impl {
namespace {

using CreateFn = HANDLE(WINAPI*)(DWORD, DWORD);
using WalkFn = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32W*);

struct Toolhelp {
  CreateFn create = nullptr;
  WalkFn first = nullptr;
  WalkFn next = nullptr;
};

const Toolhelp& Functions() {
  static const Toolhelp functions = [] {
    Toolhelp t;
    if (HMODULE kernel = GetModuleHandleA("kernel32.dll")) {
      t.create = reinterpret_cast<CreateFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "CreateToolhelp32Snapshot")));
      t.first = reinterpret_cast<WalkFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "Process32FirstW")));
      t.next = reinterpret_cast<WalkFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "Process32NextW")));
    }
    return t;
  }();
  return functions;
}

// The name in code page 1251, with no character replaced by a look-alike:
// one the code page lacks is a '?', and the name is marked inexact.
void SetName(ProcessEntry& entry, const wchar_t* name) {
  const std::wstring_view wide(name, wcsnlen(name, MAX_PATH));
  const auto exact = cp1251::FromWideExactly(wide);
  entry.exeFile = exact ? *exact : cp1251::FromWide(wide);
  entry.exactName = exact.has_value();
  if (entry.exeFile.size() > ProcessEntry::kMaxName - 1) {
    entry.exeFile.resize(ProcessEntry::kMaxName - 1);
    entry.exactName = false;
  }
}

bool Walk(WalkFn step, Handle snapshot, ProcessEntry& entry) {
  if (!step || snapshot == 0) return false;
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  if (!step(reinterpret_cast<HANDLE>(snapshot), &pe)) return false;
  entry.processId = pe.th32ProcessID;
  SetName(entry, pe.szExeFile);
  return true;
}

}  // namespace

Handle CreateSnapshot() {
  if (!Functions().create) return 0;
  const HANDLE snapshot = Functions().create(TH32CS_SNAPPROCESS, 0);
  return snapshot == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<Handle>(snapshot);
}

bool FirstProcess(Handle snapshot, ProcessEntry& entry) { return Walk(Functions().first, snapshot, entry); }

bool NextProcess(Handle snapshot, ProcessEntry& entry) { return Walk(Functions().next, snapshot, entry); }

std::vector<ChildProcess> ChildrenOf(std::uint32_t processId) {
  std::vector<ChildProcess> children;
  const Toolhelp& t = Functions();
  if (!t.create || !t.first || !t.next) return children;
  const HANDLE snapshot = t.create(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return children;
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  for (BOOL more = t.first(snapshot, &pe); more; more = t.next(snapshot, &pe)) {
    if (pe.th32ParentProcessID == processId && pe.th32ProcessID != processId) {
      children.push_back({pe.th32ProcessID, std::wstring(pe.szExeFile, wcsnlen(pe.szExeFile, MAX_PATH))});
    }
  }
  CloseHandle(snapshot);
  return children;
}

}  // namespace desktop::windows_impl
