// The Windows desktop: how a launched program ended (a crash that Wine's
// crash debugger holds among them), a pause cut short, and the stop key as
// a hot key that one program at a time may hold.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop/stop_key.h"
#include "platform/desktop/windows/windows_desktop.h"
#include "wait_for.h"

namespace {

using desktop::WindowsDesktop;
using Clock = std::chrono::steady_clock;

const std::string kRun = std::to_string(GetCurrentProcessId());

// The running processes that the process given started, with their names.
std::vector<std::pair<DWORD, std::string>> ChildrenOf(DWORD parent) {
  std::vector<std::pair<DWORD, std::string>> children;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent) children.emplace_back(entry.th32ProcessID, entry.szExeFile);
  }
  CloseHandle(snapshot);
  return children;
}

bool Running(DWORD processId) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  if (!process) return false;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

void End(HANDLE process) {
  TerminateProcess(process, 99);
  WaitForSingleObject(process, 5000);
  CloseHandle(process);
}

class WindowsFacts : public testing::Test {
 protected:
  // The programs launched end with the test, and so does the debugger of a
  // crash that one of them started. Their handles, held from the launch
  // on, keep their identifiers theirs.
  void TearDown() override {
    for (const HANDLE program : programs) {
      for (const auto& [child, name] : ChildrenOf(GetProcessId(program))) {
        if (_stricmp(name.c_str(), "winedbg.exe") != 0) continue;
        if (HANDLE debugger = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, child)) End(debugger);
      }
      End(program);
    }
    for (const auto& name : copies) WaitFor([&] { return DeleteFileA(name.c_str()) != 0; }, 5000);
  }
  // A copy of a fixture, the program that ends by itself unless another is
  // named, under a name of this test run's own.
  std::string Copy(const std::string& stem, const char* program = "win_exit.exe") {
    const std::string name = stem + "-" + kRun + ".exe";
    EXPECT_TRUE(CopyFileA(program, name.c_str(), FALSE));
    copies.push_back(name);
    return name;
  }
  std::uint32_t Launch(const std::string& file) {
    const std::uint32_t id = desk.Launch(file);
    if (id <= 32) return id;
    if (HANDLE program = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id)) programs.push_back(program);
    return id;
  }
  desktop::LaunchFacts EndedFacts(std::uint32_t launched) {
    EXPECT_TRUE(WaitFor([&] { return desk.FactsOf(launched) && desk.FactsOf(launched)->ended; }, 20000));
    return desk.FactsOf(launched).value_or(desktop::LaunchFacts{});
  }

  WindowsDesktop desk;
  std::vector<std::string> copies;
  std::vector<HANDLE> programs;  // those launched, ended with the test
};

TEST_F(WindowsFacts, AProgramsExitCodeIsKnownUntilItsLaunchEnds) {
  SetEnvironmentVariableA("WINEXIT_CODE", "3");
  const auto failing = Launch(Copy("win_exit_three"));
  ASSERT_GT(failing, 32u);
  const auto facts = EndedFacts(failing);
  EXPECT_EQ(facts.code, 3);
  EXPECT_FALSE(facts.signaled);
  EXPECT_FALSE(facts.stoppedByRun);
  EXPECT_EQ(facts.processId, failing);

  SetEnvironmentVariableA("WINEXIT_CODE", "0");
  const auto closed = Launch(Copy("win_exit_zero"));
  desk.CloseRequest(closed);
  const auto closedFacts = EndedFacts(closed);
  EXPECT_EQ(closedFacts.code, 0);
  EXPECT_TRUE(closedFacts.stoppedByRun);

  desk.EndLaunch(failing);
  EXPECT_FALSE(desk.FactsOf(failing)) << "let go with its launch";
  EXPECT_FALSE(desk.FactsOf(2));
}

// A program that ends with one of Windows' status codes has the code as
// the system gives it, an unsigned number.
TEST_F(WindowsFacts, AStatusCodeIsTheUnsignedNumberTheSystemGives) {
  SetEnvironmentVariableA("WINEXIT_CODE", "3221225477");
  const auto ended = Launch(Copy("win_exit_status"));
  ASSERT_GT(ended, 32u);
  EXPECT_EQ(EndedFacts(ended).code, 3221225477LL) << "0xC0000005";
}

// A crash that the test prefix's crash debugger (winedbg, as Wine installs
// it) holds: the program is debugged by the debugger it started, which
// shows its box and would wait for someone to answer it. The box is
// closed, and the debugger ends the program with the code of its
// exception, and ends itself.
struct HeldCase {
  friend void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.kind; }
  const char* kind;  // WINCRASH_KIND
  std::uint32_t code;
};

class WindowsHeldCrash : public WindowsFacts, public testing::WithParamInterface<HeldCase> {};

TEST_P(WindowsHeldCrash, EndsWithTheCodeOfItsExceptionAndItsDebuggerAfterIt) {
  SetEnvironmentVariableA("WINCRASH_KIND", GetParam().kind);
  const auto crashing = Launch(Copy(std::string("win_crash_") + GetParam().kind, "win_crash.exe"));
  ASSERT_GT(crashing, 32u);
  HANDLE watched = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, crashing);
  ASSERT_NE(watched, nullptr);
  const bool held = WaitFor(
      [&] {
        BOOL debugged = FALSE;
        return CheckRemoteDebuggerPresent(watched, &debugged) && debugged;
      },
      20000);
  std::vector<DWORD> debuggers;
  for (const auto& [child, name] : ChildrenOf(crashing)) {
    if (_stricmp(name.c_str(), "winedbg.exe") == 0) debuggers.push_back(child);
  }
  EXPECT_EQ(WaitForSingleObject(watched, 0), WAIT_TIMEOUT) << "the debugger holds it";
  CloseHandle(watched);
  ASSERT_TRUE(held) << "the crash debugger took the crash";
  ASSERT_EQ(debuggers.size(), 1u) << "started by the program as it crashed";

  const auto facts = EndedFacts(crashing);
  EXPECT_TRUE(facts.ended);
  EXPECT_EQ(facts.code, GetParam().code) << std::hex << facts.code;
  EXPECT_FALSE(facts.stoppedByRun);
  EXPECT_TRUE(WaitFor([&] { return !Running(debuggers[0]); }, 10000)) << "its debugger ends after it";
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowsHeldCrash,
                         testing::Values(HeldCase{"access", 0xC0000005}, HeldCase{"divide", 0xC0000094},
                                         HeldCase{"breakpoint", 0x80000003}, HeldCase{"illegal", 0xC000001D}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_F(WindowsFacts, APauseCutShortEndsAtOnce) {
  const auto began = Clock::now();
  std::thread pausing([&] { desk.Pause(20000); });
  Sleep(100);
  desk.CutPausesShort(true);
  pausing.join();
  EXPECT_LT(Clock::now() - began, std::chrono::seconds(10));
  desk.CutPausesShort(false);
  const auto whole = Clock::now();
  desk.Pause(300);
  EXPECT_GE(Clock::now() - whole, std::chrono::milliseconds(250));
}

TEST(WindowsStopKey, HeldByOneProgramAtATimeAndLetGo) {
  std::atomic<int> pressed{0};
  auto first = desktop::CreateStopKey([&] { ++pressed; });
  auto second = desktop::CreateStopKey([] {});
  ASSERT_EQ(first->Grab(), "");
  EXPECT_EQ(second->Grab(), "её держит другая программа");

  // The chord typed, each key pressed and held.
  for (BYTE key : {VK_CONTROL, VK_SHIFT, VK_PAUSE}) keybd_event(key, 0, 0, 0);
  for (BYTE key : {VK_PAUSE, VK_SHIFT, VK_CONTROL}) keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(WaitFor([&] { return pressed > 0; }, 5000)) << "the hot key reached its thread";

  first->Release();
  EXPECT_EQ(second->Grab(), "");
}

}  // namespace
