// The Windows desktop: how a launched program ended, a pause cut short, and
// the stop key as a hot key that one program at a time may hold.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/desktop/stop_key.h"
#include "platform/desktop/windows/windows_desktop.h"
#include "wait_for.h"

namespace {

using desktop::WindowsDesktop;
using Clock = std::chrono::steady_clock;

const std::string kRun = std::to_string(GetCurrentProcessId());

class WindowsFacts : public testing::Test {
 protected:
  void TearDown() override {
    for (const auto& name : copies) WaitFor([&] { return DeleteFileA(name.c_str()) != 0; }, 5000);
  }
  // The program that ends by itself, under a name of this test run's own.
  std::string Copy(const std::string& stem) {
    const std::string name = stem + "-" + kRun + ".exe";
    EXPECT_TRUE(CopyFileA("win_exit.exe", name.c_str(), FALSE));
    copies.push_back(name);
    return name;
  }
  desktop::LaunchFacts EndedFacts(std::uint32_t launched) {
    EXPECT_TRUE(WaitFor([&] { return desk.FactsOf(launched) && desk.FactsOf(launched)->ended; }, 10000));
    return desk.FactsOf(launched).value_or(desktop::LaunchFacts{});
  }

  WindowsDesktop desk;
  std::vector<std::string> copies;
};

TEST_F(WindowsFacts, AProgramsExitCodeIsKnownUntilItsLaunchEnds) {
  SetEnvironmentVariableA("WINEXIT_CODE", "3");
  const auto failing = desk.Launch(Copy("win_exit_three"));
  ASSERT_GT(failing, 32u);
  const auto facts = EndedFacts(failing);
  EXPECT_EQ(facts.code, 3);
  EXPECT_FALSE(facts.signaled);
  EXPECT_FALSE(facts.stoppedByRun);
  EXPECT_EQ(facts.processId, failing);

  SetEnvironmentVariableA("WINEXIT_CODE", "0");
  const auto closed = desk.Launch(Copy("win_exit_zero"));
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
  const auto ended = desk.Launch(Copy("win_exit_status"));
  ASSERT_GT(ended, 32u);
  EXPECT_EQ(EndedFacts(ended).code, 3221225477LL) << "0xC0000005";
}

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
  std::string why;
  ASSERT_TRUE(first->Grab(why)) << why;
  EXPECT_FALSE(second->Grab(why));
  EXPECT_EQ(why, "её держит другая программа");

  // The chord typed, each key pressed and held.
  for (BYTE key : {VK_CONTROL, VK_SHIFT, VK_PAUSE}) keybd_event(key, 0, 0, 0);
  for (BYTE key : {VK_PAUSE, VK_SHIFT, VK_CONTROL}) keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(WaitFor([&] { return pressed > 0; }, 5000)) << "the hot key reached its thread";

  first->Release();
  EXPECT_TRUE(second->Grab(why)) << why;
}

}  // namespace
