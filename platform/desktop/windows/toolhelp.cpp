// The process snapshot of kernel32, whose functions are looked up by name
// at first use: where the system lacks them, there is no snapshot.
#include <windows.h>
#include <tlhelp32.h>

#include <cstring>

#include "desktop/windows/windows_desktop.h"

namespace desktop::windows_impl {
namespace {

using CreateFn = HANDLE(WINAPI*)(DWORD, DWORD);
using WalkFn = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32*);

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
      t.first = reinterpret_cast<WalkFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "Process32First")));
      t.next = reinterpret_cast<WalkFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "Process32Next")));
    }
    return t;
  }();
  return functions;
}

bool Walk(WalkFn step, Handle snapshot, ProcessEntry& entry) {
  if (!step || snapshot == 0) return false;
  PROCESSENTRY32 pe{};
  pe.dwSize = sizeof pe;  // 304 on 64-bit Windows, 296 on 32-bit
  if (!step(reinterpret_cast<HANDLE>(snapshot), &pe)) return false;
  entry.processId = pe.th32ProcessID;
  entry.exeFile.assign(pe.szExeFile, strnlen(pe.szExeFile, sizeof pe.szExeFile));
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

}  // namespace desktop::windows_impl
