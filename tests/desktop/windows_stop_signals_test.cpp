// The console's requests to end the program: each event stands for its
// signal, the first is handed on once, and a second ends the program at
// once with 128 + its number (proven in a child process of the test's
// own, this program run again for that one test).
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/desktop/windows/stop_signals.h"
#include "wait_for.h"

namespace {

using desktop::StopSignal;
namespace win = desktop::windows_impl;

struct EventCase {
  const char* name;
  unsigned long event;
  int number;
  const char* signal;
  bool programEnds;  // Windows ends the program once the handler returns
};

TEST(WindowsStopSignals, EachConsoleEventStandsForItsSignal) {
  const EventCase cases[] = {
      {"Ctrl+C", CTRL_C_EVENT, 2, "SIGINT", false},
      {"Ctrl+Break", CTRL_BREAK_EVENT, 21, "SIGBREAK", false},
      {"the console's close", CTRL_CLOSE_EVENT, 1, "SIGHUP", true},
      {"log-off", CTRL_LOGOFF_EVENT, 15, "SIGTERM", true},
      {"shut-down", CTRL_SHUTDOWN_EVENT, 15, "SIGTERM", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StopSignal signal = win::SignalOfConsoleEvent(c.event);
    EXPECT_EQ(signal.number, c.number);
    EXPECT_STREQ(signal.name, c.signal);
    EXPECT_EQ(win::ProgramEndsAfter(c.event), c.programEnds);
  }
}

TEST(WindowsStopSignals, NothingIsHandedOnWhileNothingCatchesThem) { EXPECT_FALSE(win::HandOn(CTRL_C_EVENT)); }

// A real Ctrl+C of the console reaches the catcher, on a thread of the
// system's, and the program lives on.
TEST(WindowsStopSignals, TheConsolesCtrlCIsHandedOnOnce) {
  std::atomic<int> received{0};
  std::atomic<DWORD> thread{0};
  {
    auto catcher = desktop::CatchStopSignals([&](const StopSignal& s) {
      thread = GetCurrentThreadId();
      received = s.number;
    });
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
      // Started without a console (by a pipe, as under a test runner): one of its own.
      FreeConsole();
      ASSERT_TRUE(AllocConsole());
      ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    }
    EXPECT_TRUE(WaitFor([&] { return received != 0; }, 5000));
  }
  EXPECT_EQ(received, 2);
  EXPECT_NE(thread, GetCurrentThreadId());
}

// In the child: the first request is handed on, the second ends the
// program with 128 + 21 at once.
TEST(WindowsStopSignalsChild, ASecondRequestEndsTheProgramAtOnce) {
  if (!std::getenv("TESSARIN_STOP_SIGNALS_CHILD")) GTEST_SKIP() << "run by the test below";
  int received = 0;
  auto catcher = desktop::CatchStopSignals([&](const StopSignal& s) { received = s.number; });
  EXPECT_TRUE(win::HandOn(CTRL_C_EVENT));
  if (received != 2) ExitProcess(1);
  win::HandOn(CTRL_BREAK_EVENT);
  ExitProcess(2);  // not reached
}

TEST(WindowsStopSignals, ASecondRequestWhileTheProgramEndsEndsItAtOnceWithItsStatus) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=WindowsStopSignalsChild.*";
  SetEnvironmentVariableW(L"TESSARIN_STOP_SIGNALS_CHILD", L"1");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                      &process);
  SetEnvironmentVariableW(L"TESSARIN_STOP_SIGNALS_CHILD", nullptr);
  ASSERT_TRUE(started);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  EXPECT_EQ(code, 128u + 21u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
