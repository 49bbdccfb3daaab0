// The Windows desktop with names in code page 1251 whatever the system's
// own code page, its refusal to open the simulator's own process, and the
// owner of its launches. The programs started here have names of this test
// run's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "main/desktop/terminate_by_image_name.h"
#include "platform/desktop/windows/windows_desktop.h"
#include "platform/text/cp1251.h"
#include "wait_for.h"

namespace {

using desktop::ProcessEntry;
using desktop::WindowsDesktop;

const std::string kRun = std::to_string(GetCurrentProcessId());

class WindowsLaunchTest : public testing::Test {
 protected:
  void SetUp() override {
    logPath = "win_keylog-" + kRun + ".log";
    SetEnvironmentVariableA("WINKEYLOG_FILE", logPath.c_str());
  }
  void TearDown() override {
    for (const auto& name : copies) {
      for (int i = 0; i < 4; ++i) TerminateByImageName(desk, name);
    }
    for (const auto& name : copies) {
      WaitFor([&] { return DeleteFileW(cp1251::ToWide(name).c_str()) != 0; }, 5000);
    }
    DeleteFileA(logPath.c_str());
  }

  // A copy of the test program under the given name, in code page 1251.
  void Copy(const std::string& name) {
    ASSERT_TRUE(CopyFileW(L"win_keylog.exe", cp1251::ToWide(name).c_str(), FALSE));
    copies.push_back(name);
  }
  std::optional<ProcessEntry> EntryOf(std::uint32_t pid) {
    std::optional<ProcessEntry> found;
    const auto snapshot = desk.CreateProcessSnapshot();
    ProcessEntry entry;
    for (bool more = desk.ProcessFirst(snapshot, entry); more; more = desk.ProcessNext(snapshot, entry)) {
      if (entry.processId == pid) found = entry;
    }
    desk.CloseHandle(snapshot);
    return found;
  }

  WindowsDesktop desk;
  std::string logPath;
  std::vector<std::string> copies;
};

TEST_F(WindowsLaunchTest, CyrillicNameIsLaunchedFoundAndKilledInCodePage1251) {
  const std::string upper = "\xC1\xCB\xCE\xCA\xCD\xCE\xD2-" + kRun + ".exe";  // БЛОКНОТ-N.exe
  const std::string lower = "\xE1\xEB\xEE\xEA\xED\xEE\xF2-" + kRun + ".exe";  // блокнот-N.exe
  Copy(upper);
  const std::uint32_t pid = desk.Launch(upper);
  ASSERT_GT(pid, 32u) << "launched by its name in code page 1251";
  ASSERT_TRUE(WaitFor([&] { return EntryOf(pid).has_value(); }, 15000));
  EXPECT_EQ(EntryOf(pid)->exeFile, upper) << "the snapshot speaks code page 1251";
  EXPECT_TRUE(EntryOf(pid)->exactName);
  TerminateByImageName(desk, lower);  // upper-cased by the code page's rules
  EXPECT_TRUE(WaitFor([&] { return !EntryOf(pid).has_value(); }, 15000));
}

TEST_F(WindowsLaunchTest, NameWithoutACodePageFormMatchesNoName) {
  const std::wstring wide = L"prog-\u4E2D-" + cp1251::ToWide(kRun) + L".exe";
  ASSERT_TRUE(CopyFileW(L"win_keylog.exe", wide.c_str(), FALSE));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command = wide;
  ASSERT_TRUE(CreateProcessW(wide.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  ASSERT_TRUE(WaitFor([&] { return EntryOf(process.dwProcessId).has_value(); }, 15000));
  const ProcessEntry entry = *EntryOf(process.dwProcessId);
  EXPECT_FALSE(entry.exactName);
  TerminateByImageName(desk, entry.exeFile);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 1000), static_cast<DWORD>(WAIT_TIMEOUT)) << "not killed";
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 15000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  WaitFor([&] { return DeleteFileW(wide.c_str()) != 0; }, 5000);
}

// A program that ran before the first run began is none of the runs'; one
// created after it is, launched by the run or not.
TEST_F(WindowsLaunchTest, ProgramRunningBeforeTheFirstRunSurvivesItsKills) {
  const std::string name = "claims-" + kRun + ".exe";
  Copy(name);
  const std::wstring wide = cp1251::ToWide(name);
  auto start = [&] {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = wide;
    EXPECT_TRUE(CreateProcessW(wide.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    CloseHandle(process.hThread);
    return process;
  };
  const PROCESS_INFORMATION before = start();
  ASSERT_TRUE(WaitFor([&] { return EntryOf(before.dwProcessId).has_value(); }, 15000));
  Sleep(50);
  desk.RunBegins();
  Sleep(50);
  const PROCESS_INFORMATION after = start();
  ASSERT_TRUE(WaitFor([&] { return EntryOf(after.dwProcessId).has_value(); }, 15000));

  for (int i = 0; i < 2; ++i) TerminateByImageName(desk, name);
  EXPECT_EQ(WaitForSingleObject(after.hProcess, 15000), static_cast<DWORD>(WAIT_OBJECT_0)) << "killed";
  EXPECT_EQ(WaitForSingleObject(before.hProcess, 500), static_cast<DWORD>(WAIT_TIMEOUT)) << "survives";
  TerminateProcess(before.hProcess, 0);
  WaitForSingleObject(before.hProcess, 15000);
  CloseHandle(before.hProcess);
  CloseHandle(after.hProcess);
}

TEST_F(WindowsLaunchTest, NeverOpensItsOwnProcess) {
  EXPECT_EQ(desk.OpenProcess(desktop::kProcessTerminate, false, GetCurrentProcessId()), 0u);
  // The kill by its own name finds the simulator and leaves it running.
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name = path;
  name = name.substr(name.find_last_of("\\/") + 1);
  TerminateByImageName(desk, name);
  SUCCEED() << "still running";
}

TEST_F(WindowsLaunchTest, LaunchesAreOwnedByTheApplicationsWindowWhateverIsActive) {
  const HWND window = CreateWindowExW(0, L"STATIC", L"tessarin-owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  desk.SetOwnerWindow(reinterpret_cast<desktop::Handle>(window));
  SetActiveWindow(nullptr);
  EXPECT_EQ(desk.OwnerWindow(), reinterpret_cast<desktop::Handle>(window));
  const std::string name = "owned-" + kRun + ".exe";
  Copy(name);
  const std::uint32_t pid = desk.Launch(name);
  EXPECT_GT(pid, 32u);
  EXPECT_TRUE(WaitFor([&] { return EntryOf(pid).has_value(); }, 15000));
  DestroyWindow(window);
}

struct CheckCase {
  const char* name;
  std::string file;
  std::uint32_t found;  // the failure code, or 33 for a launch that would succeed
};

// What a launch would find, as the shell finds it, without starting anything.
TEST_F(WindowsLaunchTest, CheckLaunchFindsWhatTheShellWouldFindAndStartsNothing) {
  const std::string document = "notes-" + kRun + ".nosuchtype";
  ASSERT_TRUE(CopyFileW(L"win_keylog.exe", cp1251::ToWide(document).c_str(), FALSE));
  copies.push_back(document);
  const CheckCase cases[] = {
      {"a program in the working directory", "win_keylog.exe", 33},
      {"a program on the path", "notepad.exe", 33},
      {"a program that is nowhere", "missing-" + kRun + ".exe", 2},
      {"a document of no known type", document, 31},
      {"a URL of a scheme no program takes", "nosuchscheme" + kRun + "://x", 31},
  };
  auto started = [&] {
    std::uint32_t count = 0;
    const auto snapshot = desk.CreateProcessSnapshot();
    ProcessEntry entry;
    for (bool more = desk.ProcessFirst(snapshot, entry); more; more = desk.ProcessNext(snapshot, entry)) {
      if (entry.exeFile == "win_keylog.exe" || entry.exeFile == "notepad.exe") ++count;
    }
    desk.CloseHandle(snapshot);
    return count;
  };
  const std::uint32_t before = started();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t found = desk.CheckLaunch(c.file);
    if (c.found > 32) {
      EXPECT_GT(found, 32u);
    } else {
      EXPECT_EQ(found, c.found);
    }
  }
  EXPECT_EQ(started(), before) << "nothing was started";
}

}  // namespace
