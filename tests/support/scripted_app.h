#pragma once
// The real program in a folder of the test's own, with an X server of its
// own: a copy of the program under a name of this test run's own, copies of
// fixtures likewise, the program list, and the program started as a script
// starts it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_bytes.h"
#include "scripted_program.h"
#include "xvfb_server.h"

class ScriptedAppTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    exe = work / ("tessarin-script-" + run);
    std::filesystem::copy_file(TESSARIN_EXE, exe);
    setenv("XKEYLOG_SIZE", "300x200", 1);
  }
  void TearDown() override {
    unsetenv("XKEYLOG_GRAB");  // a keyboard grab asked of the fixtures is one test's alone
    std::filesystem::remove_all(work);
  }

  // A copy of a fixture under a name of this test run's own.
  std::string Copy(const char* fixture, const std::string& stem) {
    const std::string name = stem + "-" + run;
    std::filesystem::copy_file(fixture, work / name);
    return name;
  }
  // The list: each program's command is its path, its image its name.
  void WriteList(const std::vector<std::string>& names, const std::string& keys = "AB") {
    std::string out = std::to_string(names.size()) + "\r\n";
    for (const auto& n : names) out += (work / n).string() + "\r\n" + keys + "\r\n\r\n\r\n" + n + "\r\n";
    WriteBytes(work / "L", out);
  }
  std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args) {
    return std::make_unique<ChildProcess>(exe, args, work, work / "err");
  }
  std::string Err() const { return ReadBytes(work / "err"); }

  static void Keys(const std::string& keys) { CommandOutput("xdotool key " + keys); }

  static inline int counter_ = 0;
  std::string run = std::to_string(getpid()) + "-" + std::to_string(counter_++);
  std::filesystem::path work = std::filesystem::temp_directory_path() / ("tessarin-scripted-app-" + run);
  std::filesystem::path exe;
  XvfbServer x;
};
