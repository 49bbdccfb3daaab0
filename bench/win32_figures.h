#pragma once
// What the Windows benchmarks share: medians, and Win32 processes started
// and waited for. Their ratio lines are ratio_line.h's, as everywhere.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace win32_bench {

using SteadyClock = std::chrono::steady_clock;

inline double Seconds(SteadyClock::duration d) { return std::chrono::duration<double>(d).count(); }

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A program started with its command line; its process, or nullptr.
inline HANDLE Start(const std::wstring& commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring line = commandLine;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return nullptr;
  }
  CloseHandle(info.hThread);
  return info.hProcess;
}

}  // namespace win32_bench
