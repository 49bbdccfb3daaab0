#pragma once
// The window over the real Windows desktop, with the scripted session the
// program puts round it (its journal, its stop key, the work it posts to
// the window's thread), shown under Wine and
// driven from the X side with xdotool. The programs of its runs are copies
// of the key-logging fixture under names of this test run's own: the run
// kills by name, and so may other runs of these tests on the machine. The
// clock is fixed, so the report's lines are known to the letter.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "main/desktop/terminate_by_image_name.h"
#include "main/session/run_session.h"
#include "main/window/form1.h"
#include "platform/desktop/windows/windows_desktop.h"
#include "platform/text/cp1251.h"
#include "platform/vcl/application.h"
#include "platform/vcl/program.h"
#include "platform/vcl/win32/win32_access.h"
#include "win_processes.h"
#include "x_side.h"

class WinRun : public testing::Test {
 protected:
  WinRun() {
    workDir = std::filesystem::temp_directory_path() / ("tessarin-run-" + run);
    std::filesystem::create_directories(workDir);
    for (const auto& name : programs) {
      std::filesystem::copy_file(WIN_KEYLOG_EXE, workDir / name, std::filesystem::copy_options::overwrite_existing);
    }
    SetEnvironmentVariableW(L"WINKEYLOG_FILE", (workDir / "keys.log").wstring().c_str());
    // Beside the window, not over it: with no window manager, the X server
    // keeps no window on top, and a program brought forward would hide it.
    SetEnvironmentVariableW(L"WINKEYLOG_SIZE", L"400x300");
    // Keys from the digits: no access key of the window's menus in either
    // layout, whichever window has the keyboard.
    std::string list = std::to_string(programs.size()) + "\r\n";
    for (const auto& name : programs) list += Command(name) + "\r\n123\r\n\r\n\r\n" + name + "\r\n";
    WriteBytes(workDir / "Programs.sps", list);
  }
  ~WinRun() override {
    form.reset();
    session.reset();
    for (const auto& name : programs) {
      for (int i = 0; i < 5 && LiveProcessesNamed(name) > 0; ++i) TerminateByImageName(desk, name);
    }
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    std::error_code ignored;
    for (int i = 0; i < 20 && std::filesystem::exists(workDir); ++i) {
      std::filesystem::remove_all(workDir, ignored);
      if (std::filesystem::exists(workDir)) Sleep(250);
    }
  }

  // The window and its session, made as the program makes them, shown,
  // and given the X server's keyboard.
  void Open(RunOptions options = {}) {
    Application().SetTitleFromExecutable("tessarin");
    Application().SetPresenter([this](const MessageBoxRequest& box) { boxes.push_back(cp1251::ToUtf8(box.text)); });
    options.delay = 1;
    session = std::make_unique<RunSession>(options, desk, random, "tessarin", vcl::PostToWindowThread);
    form = std::make_unique<TForm1>(FormSeams{&session->Desktop(), &random, [] { return std::time_t{0}; }, workDir,
                                              session->ProgramList(), &session->Hooks()});
    session->Attach(*form);
    form->Show();
    desk.SetOwnerWindow(reinterpret_cast<desktop::Handle>(Win32Window(*form)));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(Win32Window(*form)) != FALSE; }));
    window = XWindowNamed("^Tessarin \\(");
    ASSERT_FALSE(window.empty()) << "the window is on the X server";
    Focus();
  }
  // The window takes the keyboard as a person gives it: by a click, here
  // on its status line, where nothing reacts. With no window manager, the
  // X server's focus alone would not make it Wine's foreground window.
  void Focus() {
    POINT rest{300, 140};
    ClientToScreen(Win32Window(*form), &rest);
    RunOnX("xdotool mousemove " + std::to_string(rest.x) + " " + std::to_string(rest.y) + " click 1");
    PumpUntil([&] { return GetForegroundWindow() == Win32Window(*form); }, 3000);
    Pump(200);
  }
  void Keys(const std::string& keys) {
    RunOnX("xdotool key --delay 120 " + keys);
    Pump(300);
  }
  // Запуск, then Быстрый запуск; true once every program runs and the
  // keys of the list reach the one launched last.
  bool QuickStartUntilKeysArrive() {
    Keys("alt+Cyrillic_ze Cyrillic_be");
    if (!PumpUntil([&] { return AllRunning(); }, 20000)) return false;
    return PumpUntil(
        [&] {
          const std::string keys = ReadBytes(workDir / "keys.log");
          return keys.find("key 0x31") != std::string::npos || keys.find("key 0x32") != std::string::npos ||
                 keys.find("key 0x33") != std::string::npos;
        },
        15000);
  }
  bool AllRunning() const {
    for (const auto& name : programs) {
      if (LiveProcessesNamed(name) != 1) return false;
    }
    return true;
  }
  bool AllGone() const {
    for (const auto& name : programs) {
      if (LiveProcessesNamed(name) != 0) return false;
    }
    return true;
  }
  std::string Command(const std::string& name) const { return (workDir / name).string(); }
  // The report's lines in UTF-8.
  std::vector<std::string> ReportLines() const { return CrLfLines(cp1251::ToUtf8(form->Memo1->Text())); }
  // The lines a quick start of the list writes with the clock at midnight.
  std::vector<std::string> StartLines() const {
    std::vector<std::string> lines{"Старт 00:00:00"};
    for (const auto& name : programs) lines.push_back("Запуск " + Command(name) + " 00:00:00");
    return lines;
  }
  void Screenshot(const std::string& name, const std::string& of = "root") {
    RunOnX("import -window " + of + " " TESSARIN_ARTIFACT_DIR "/" + name);
  }

  static inline int counter_ = 0;
  const std::string run = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter_++);
  const std::vector<std::string> programs{"wkl-a-" + run + ".exe", "wkl-b-" + run + ".exe"};
  std::filesystem::path workDir;
  desktop::WindowsDesktop desk;
  ClockSeededRandom random;
  // The program's own loop, for the work its session posts to the window.
  std::unique_ptr<vcl::MessageLoop> loop = vcl::StartMessageLoop({}, {}, [](const std::string&) {});
  std::unique_ptr<RunSession> session;
  std::unique_ptr<TForm1> form;
  std::vector<std::string> boxes;
  std::string window;
};
