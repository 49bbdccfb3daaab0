// Where keys go on Windows: the launched program comes to the foreground
// and gets the keys, while the simulator's own window in the foreground is
// known as its own; and the stop chord typed on a keyboard, which turns
// Pause into Break, reaches the stop key. Under Wine the keyboard is the X
// server's: xdotool types the chord there, into a Wine window.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "main/desktop/terminate_by_image_name.h"
#include "platform/desktop/stop_key.h"
#include "platform/desktop/windows/windows_desktop.h"
#include "wait_for.h"

namespace {

using desktop::KeyTarget;
using desktop::WindowsDesktop;

const std::string kRun = std::to_string(GetCurrentProcessId());

// A window of the test's own: the simulator's, here.
class OwnWindow {
 public:
  OwnWindow() {
    window_ = CreateWindowExW(0, L"STATIC", L"tessarin-own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~OwnWindow() { DestroyWindow(window_); }
  HWND Handle() const { return window_; }
  // Brings it to the foreground, and lets its thread take in what that brings.
  bool ToForeground() const {
    SetForegroundWindow(window_);
    return WaitFor([&] {
      Pump();
      return GetForegroundWindow() == window_;
    });
  }
  static void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }

 private:
  HWND window_;
};

// Runs a program of the X side: Wine starts a Unix executable as it is.
bool RunUnix(const std::string& command) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string line = command;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  WaitForSingleObject(process.hProcess, 15000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

class WindowsFocusTest : public testing::Test {
 protected:
  void SetUp() override {
    logPath = "win_keylog-focus-" + kRun + ".log";
    SetEnvironmentVariableA("WINKEYLOG_FILE", logPath.c_str());
    SetEnvironmentVariableA("WINKEYLOG_NO_ACTIVATE", "1");
    ASSERT_TRUE(CopyFileA("win_keylog.exe", program.c_str(), FALSE));
  }
  void TearDown() override {
    SetEnvironmentVariableA("WINKEYLOG_NO_ACTIVATE", nullptr);
    for (int i = 0; i < 4; ++i) TerminateByImageName(desk, program);
    WaitFor([&] { return DeleteFileA(program.c_str()) != 0; }, 5000);
    DeleteFileA(logPath.c_str());
  }
  bool Logged(const std::string& line) {
    return WaitFor(
        [&] {
          std::ifstream in(logPath);
          for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (l == line) return true;
          }
          return false;
        },
        15000);
  }

  WindowsDesktop desk;
  std::string logPath;
  const std::string program = "focus-" + kRun + ".exe";
};

TEST_F(WindowsFocusTest, TheLaunchedProgramComesToTheForegroundAndTheSimulatorsOwnWindowIsKnown) {
  OwnWindow own;
  ASSERT_TRUE(own.ToForeground());
  KeyTarget target = desk.KeysGoTo();
  EXPECT_TRUE(target.ownWindow);
  EXPECT_EQ(target.processId, GetCurrentProcessId());
  EXPECT_FALSE(target.lastLaunch);

  const std::uint32_t pid = desk.Launch(program);
  ASSERT_GT(pid, 32u);
  // The program shows its window without asking for the foreground; the
  // desktop brings it there, asked where keys go as the tick asks.
  ASSERT_TRUE(WaitFor(
      [&] {
        OwnWindow::Pump();
        target = desk.KeysGoTo();
        return target.processId == pid;
      },
      15000))
      << "the launched program did not come to the foreground";
  EXPECT_TRUE(target.lastLaunch);
  EXPECT_FALSE(target.ownWindow);
  EXPECT_TRUE(Logged("ready"));
  desk.KeyEvent('Q', false);
  desk.KeyEvent('Q', true);
  EXPECT_TRUE(Logged("key 0x51")) << "the key reached it";

  // The operator brings the simulator's window back: it stays there.
  ASSERT_TRUE(own.ToForeground());
  for (int i = 0; i < 5; ++i) {
    OwnWindow::Pump();
    EXPECT_TRUE(desk.KeysGoTo().ownWindow) << "the program is brought forward once, not every tick";
    Sleep(100);
  }
}

TEST(WindowsStopChord, TypedOnTheKeyboardIntoAWineWindowItReachesTheStopKey) {
  std::atomic<int> pressed{0};
  auto key = desktop::CreateStopKey([&] { ++pressed; });
  ASSERT_EQ(key->Grab(), "");
  // Hot keys come while a Wine window has the keyboard. With no window
  // manager the X server gives the keyboard to the window under the
  // pointer, so the pointer rests on it too.
  OwnWindow own;
  ASSERT_TRUE(own.ToForeground());
  SetCursorPos(250, 200);
  ASSERT_TRUE(RunUnix("/usr/bin/xdotool key ctrl+shift+Pause")) << "xdotool could not be started";
  EXPECT_TRUE(WaitFor(
      [&] {
        OwnWindow::Pump();
        return pressed > 0;
      },
      10000))
      << "Ctrl+Shift+Pause from the keyboard arrives as Break and is taken";
  key->Release();
}

}  // namespace
