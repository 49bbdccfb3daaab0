#pragma once
// The processes of the system, as a test looks at them.
#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include <string>

// The processes whose executable has the name, case aside.
inline int LiveProcessesNamed(const std::string& name) {
  const std::wstring wide(name.begin(), name.end());
  int count = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, wide.c_str()) == 0) ++count;
  }
  CloseHandle(snapshot);
  return count;
}
