#pragma once
// The processes of the system, as a test looks at them.
#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include <string>
#include <vector>

// The processes whose executable has the name, case aside; with a parent
// given, only those that it started.
inline std::vector<DWORD> ProcessesNamed(const std::string& name, DWORD parent = 0) {
  const std::wstring wide(name.begin(), name.end());
  std::vector<DWORD> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, wide.c_str()) == 0 && (parent == 0 || entry.th32ParentProcessID == parent)) {
      found.push_back(entry.th32ProcessID);
    }
  }
  CloseHandle(snapshot);
  return found;
}

inline int LiveProcessesNamed(const std::string& name) { return static_cast<int>(ProcessesNamed(name).size()); }

// Ends the process, and waits a moment for it to be gone.
inline void EndProcess(DWORD processId) {
  if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId)) {
    TerminateProcess(process, 99);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
  }
}
