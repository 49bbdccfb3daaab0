// The Windows desktop driving a small Win32 program that logs what it
// receives: launched by its name, found in the snapshot, typed into, sent
// the close request and killed by its image name.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "main/desktop/terminate_by_image_name.h"
#include "platform/desktop/virtual_key_codes.h"
#include "platform/desktop/windows/windows_desktop.h"
#include "wait_for.h"

namespace {

using desktop::ProcessEntry;
using desktop::WindowsDesktop;


class WindowsDesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    logPath = "win_keylog.log";
    std::remove(logPath.c_str());
    SetEnvironmentVariableA("WINKEYLOG_FILE", logPath.c_str());
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) TerminateByImageName(desk, "win_keylog.exe");
    std::remove(logPath.c_str());
  }

  std::vector<std::string> Log() const {
    std::ifstream in(logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  bool Logged(const std::string& line) {
    return WaitFor(
        [&] {
          const auto lines = Log();
          return std::find(lines.begin(), lines.end(), line) != lines.end();
        },
        15000);
  }
  std::optional<std::string> NameInSnapshot(std::uint32_t pid) {
    std::optional<std::string> name;
    const auto snapshot = desk.CreateProcessSnapshot();
    ProcessEntry entry;
    for (bool more = desk.ProcessFirst(snapshot, entry); more; more = desk.ProcessNext(snapshot, entry)) {
      if (entry.processId == pid) name = entry.exeFile;
    }
    desk.CloseHandle(snapshot);
    return name;
  }

  WindowsDesktop desk;
  std::string logPath;
};

TEST_F(WindowsDesktopTest, ReportsTheNtFamilyAndTheEntrySizeOfItsWidth) {
  EXPECT_EQ(desk.PlatformId(), desktop::kPlatformWin32NT);
  EXPECT_EQ(sizeof(PROCESSENTRY32), sizeof(void*) == 8 ? 304u : 296u);
}

TEST_F(WindowsDesktopTest, LaunchedByNameFoundTypedIntoAndClosed) {
  const std::uint32_t pid = desk.Launch("win_keylog.exe");
  ASSERT_GT(pid, 32u);
  ASSERT_TRUE(WaitFor([&] { return NameInSnapshot(pid).has_value(); }, 15000));
  EXPECT_EQ(NameInSnapshot(pid), "win_keylog.exe");
  ASSERT_TRUE(Logged("ready"));

  const std::uint8_t keys[] = {'A',       'Z',       '1',         vk::Space,       vk::Return,   vk::Back,
                               vk::Escape, vk::Left, vk::Delete, vk::Numpad0 + 1, vk::Multiply, vk::F1};
  for (std::uint8_t key : keys) {
    desk.KeyEvent(key, false);
    desk.KeyEvent(key, true);
  }
  std::vector<std::string> expected;
  for (std::uint8_t key : keys) {
    char line[16];
    std::snprintf(line, sizeof line, "key 0x%02X", key);
    expected.push_back(line);
  }
  ASSERT_TRUE(Logged(expected.back()));
  std::vector<std::string> typed;
  for (const auto& line : Log()) {
    if (line.rfind("key ", 0) == 0) typed.push_back(line);
  }
  EXPECT_EQ(typed, expected);

  desk.PointerMove(5, 5);
  desk.PointerMove(-3, 2);
  EXPECT_TRUE(WaitFor([&] {
    for (const auto& line : Log()) {
      if (line.rfind("move ", 0) == 0) return true;
    }
    return false;
  }));

  desk.CloseRequest(pid);
  EXPECT_TRUE(Logged("close"));
  EXPECT_TRUE(WaitFor([&] { return !NameInSnapshot(pid).has_value(); }, 15000)) << "the program ends";
}

TEST_F(WindowsDesktopTest, KilledByImageNameUnderTheNtRule) {
  const std::uint32_t pid = desk.Launch("win_keylog.exe");
  ASSERT_GT(pid, 32u);
  ASSERT_TRUE(WaitFor([&] { return NameInSnapshot(pid).has_value(); }, 15000));
  TerminateByImageName(desk, "WIN_KEYLOG.EXE");  // case does not matter
  EXPECT_TRUE(WaitFor([&] { return !NameInSnapshot(pid).has_value(); }, 15000));
}

TEST_F(WindowsDesktopTest, FailedLaunchKeepsTheShellsCode) {
  EXPECT_LE(desk.Launch("no-such-program-anywhere.exe"), 32u);
  desk.CloseRequest(2);  // names no program
}

}  // namespace
