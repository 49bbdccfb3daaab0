// Start-up on Windows: `tessarin.exe --quit-when-shown` against a minimal
// Win32 window with a menu bar, each started as a user's click would start
// it, the two alternating; the start-up lasts until the program's window is
// shown. Target: at most 1.2 times the minimal window's median. The time
// until each has ended is for information: under Wine with no window
// manager, a window destroyed while shown waits 2 s for a manager to
// withdraw it, which the minimal window, leaving its window to the system
// at its end, never does.
//   startup_win32_bench [RUNS]     (default 20 of each)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/desktop/windows/process_windows.h"
#include "ratio_line.h"
#include "win32_figures.h"

namespace {

using namespace win32_bench;

struct Sample {
  double shown = 0;  // seconds until the window was shown
  double ended = 0;  // seconds until the process ended
};

// Whether the process has a visible top-level window.
bool WindowShown(DWORD processId) {
  const std::vector<HWND> windows = desktop::windows_impl::TopLevelWindowsOf(processId);
  return std::any_of(windows.begin(), windows.end(), [](HWND window) { return IsWindowVisible(window) != FALSE; });
}

Sample RunOnce(const std::wstring& commandLine) {
  const auto start = SteadyClock::now();
  HANDLE process = Start(commandLine);
  if (!process) {
    std::fprintf(stderr, "cannot start %ls\n", commandLine.c_str());
    std::exit(2);
  }
  const DWORD processId = GetProcessId(process);
  Sample sample;
  // Polled each millisecond, not in a busy loop: every look at the windows
  // is a request to Wine's one server thread, and a busy loop would queue
  // them before the requests of the program that is starting.
  while (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
    if (sample.shown == 0 && WindowShown(processId)) sample.shown = Seconds(SteadyClock::now() - start);
    Sleep(sample.shown == 0 ? 1 : 5);
  }
  sample.ended = Seconds(SteadyClock::now() - start);
  DWORD code = 1;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  if (sample.shown == 0) {
    std::fprintf(stderr, "%ls showed no window\n", commandLine.c_str());
    std::exit(2);
  }
  if (code != 0) {
    std::fprintf(stderr, "%ls ended with status %lu\n", commandLine.c_str(), static_cast<unsigned long>(code));
    std::exit(2);
  }
  return sample;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::wstring tessarin = L"\"" TESSARIN_EXE L"\" --quit-when-shown";
  const std::wstring minimal = L"\"" MINIMAL_EXE L"\"";
  RunOnce(tessarin);  // the caches warmed for both
  RunOnce(minimal);
  std::vector<double> appShown, baseShown, appEnded, baseEnded;
  for (int i = 0; i < runs; ++i) {
    const Sample app = RunOnce(tessarin);
    const Sample base = RunOnce(minimal);
    appShown.push_back(app.shown);
    baseShown.push_back(base.shown);
    appEnded.push_back(app.ended);
    baseEnded.push_back(base.ended);
    // Each run on stderr, for a trend that medians hide.
    std::fprintf(stderr, "run %d: tessarin.exe shown %.1f ended %.1f, minimal shown %.1f ended %.1f ms\n", i + 1,
                 app.shown * 1000, app.ended * 1000, base.shown * 1000, base.ended * 1000);
  }
  std::printf("window shown: tessarin.exe %.1f ms, minimal Win32 window %.1f ms; ended: %.1f ms and %.1f ms "
              "(medians of %d)\n",
              Median(appShown) * 1000, Median(baseShown) * 1000, Median(appEnded) * 1000, Median(baseEnded) * 1000,
              runs);
  ratio_line::AtMost("Win32 start-up time / minimal window", Median(appShown) / Median(baseShown), 1.2);
  return 0;
}
