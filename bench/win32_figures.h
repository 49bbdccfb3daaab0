#pragma once
// What the Windows benchmarks share: medians, Win32 processes started and
// waited for, and the ratio lines that bench/run gathers into its table.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// "ratio NAME VALUE target TARGET ok|MISSED", as the other benchmarks print.
inline void PrintRatio(const char* name, double value, double atMost) {
  std::printf("ratio %-40s %8.3f  target <= %.2f  %s\n", name, value, atMost, value <= atMost ? "ok" : "MISSED");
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
