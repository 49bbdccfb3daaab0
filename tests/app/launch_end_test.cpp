// The real program under an X server of the test's own: what a run
// launched ends with "Остановка" and with the window's close, scripts and
// forking programs included, while the same programs in another session go
// on. The list names one program in Cyrillic, in code page 1251.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "child_process.h"
#include "file_bytes.h"
#include "proc_scan.h"
#include "supplied_files.h"
#include "wait_for.h"
#include "window_keys.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

const std::string kRun = std::to_string(getpid());
constexpr int kSwitchDelayMs = 3000;  // the quick start's pause after each launch


class LaunchEnd : public testing::Test {
 protected:
  void SetUp() override {
    work = fs::temp_directory_path() / ("tessarin-launch-end-" + kRun);
    fs::remove_all(work);
    fs::create_directories(work);
    CopySuppliedFiles(work);

    // A script that ignores the polite signals and never ends, and one
    // that forks two programs and ends, leaving them in its session.
    WriteScript(work / stubborn, "trap '' TERM HUP INT\nwhile :; do sleep 1; done\n");
    fs::copy_file("/bin/sleep", work / kid);
    WriteScript(work / forker, "trap '' TERM HUP INT\n'" + (work / kid).string() + "' 300 &\n'" +
                                   (work / kid).string() + "' 300 &\nexit 0\n");
    // The X test fixture under a Cyrillic name: UTF-8 on disk, code page
    // 1251 in the list, killed by its name in lower case.
    fs::copy_file(XKEYLOG_EXE, work / cyrillicUtf8);
    setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
    setenv("XKEYLOG_SIZE", "300x200", 1);
    const std::string workAnsi = work.string();  // ASCII
    WriteBytes(work / "Programs.sps", "3\r\n" +                                                        //
                                          Entry(workAnsi + "/" + stubborn, stubborn) +                 //
                                          Entry(workAnsi + "/" + forker, forker) +                     //
                                          Entry(workAnsi + "/" + cyrillicAnsi, cyrillicLowerAnsi));

    spared.push_back(StartInOwnSession((work / stubborn).string()));
    spared.push_back(StartInOwnSession((work / kid).string(), {"300"}));
  }
  void TearDown() override {
    for (pid_t pid : spared) kill(-pid, SIGKILL);
    for (pid_t pid : spared) waitpid(pid, nullptr, 0);
    fs::remove_all(work);
  }

  static std::string Entry(const std::string& command, const std::string& image) {
    return command + "\r\n\r\n\r\n\r\n" + image + "\r\n";  // no keys to type
  }
  static void WriteScript(const fs::path& path, const std::string& body) {
    WriteBytes(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
  }

  void Keys(const std::string& window, const std::string& keys) {
    CommandOutput("xdotool windowfocus --sync " + window + " 2>/dev/null");
    CommandOutput("xdotool key --delay 150 " + keys);
  }
  // Each program of the list up, beside the same programs of the other
  // session, and the X test fixture's window shown for the given time,
  // so that it takes the keyboard before the keys for the program go out.
  // The pause after the last launch holds the window; keys typed meanwhile
  // are lost, so it is waited out.
  bool RunUp(int times) {
    const bool up = WaitFor(
        [&] {
          const std::string log = ReadBytes(work / "keys.log");
          std::size_t ready = 0;
          for (auto at = log.find("ready"); at != std::string::npos; at = log.find("ready", at + 1)) ++ready;
          return LiveProcessesCalled(stubborn).size() == 2 && LiveProcessesNamed(kid).size() == 3 &&
                 LiveProcessesNamed(cyrillicUtf8).size() == 1 && ready >= static_cast<std::size_t>(times);
        },
        30000);
    std::this_thread::sleep_for(std::chrono::milliseconds(kSwitchDelayMs + 1000));
    return up;
  }
  // Only the programs of the other session left.
  bool OnlyTheOtherSessionLeft() {
    return WaitFor(
        [&] {
          return LiveProcessesCalled(stubborn) == std::vector<pid_t>{spared[0]} &&
                 LiveProcessesNamed(kid) == std::vector<pid_t>{spared[1]} && LiveProcessesNamed(cyrillicUtf8).empty();
        },
        10000);
  }

  XvfbServer x;
  fs::path work;
  const std::string stubborn = "tsig" + kRun;
  const std::string forker = "tfork" + kRun;
  const std::string kid = "tkid" + kRun;
  const std::string cyrillicUtf8 = "ТЕСТ-" + kRun;
  const std::string cyrillicAnsi = "\xD2\xC5\xD1\xD2-" + kRun;
  const std::string cyrillicLowerAnsi = "\xF2\xE5\xF1\xF2-" + kRun;
  std::vector<pid_t> spared;
};

TEST_F(LaunchEnd, StopAndWindowCloseEndEverythingARunLaunchedAndNothingElse) {
  ChildProcess app(TESSARIN_EXE, {}, work);
  const std::string window = WaitForMainWindow();
  ASSERT_FALSE(window.empty());

  // Запуск, then Быстрый запуск; then Остановка.
  Keys(window, "alt+Cyrillic_ze Cyrillic_be");
  ASSERT_TRUE(RunUp(1)) << "every program of the list comes up, the Cyrillic one too";
  Keys(window, "alt+Cyrillic_o");
  EXPECT_TRUE(OnlyTheOtherSessionLeft()) << "after the stop";
  EXPECT_TRUE(WaitFor([&] { return ZombieChildrenOf(app.Pid()).empty(); })) << "and no zombie is left";

  // Again, and then Выход closes the window.
  Keys(window, "alt+Cyrillic_ze Cyrillic_be");
  ASSERT_TRUE(RunUp(2));
  Keys(window, "alt+Cyrillic_ve");
  EXPECT_EQ(app.WaitExit(10000), 0);
  EXPECT_TRUE(OnlyTheOtherSessionLeft()) << "after the window closed";
}

}  // namespace
