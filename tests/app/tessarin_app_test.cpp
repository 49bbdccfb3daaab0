// The real program under an X server of the test's own, driven by its
// access keys as a person would, with a screenshot kept as an artifact.
#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "file_bytes.h"
#include "proc_scan.h"
#include "supplied_files.h"
#include "wait_for.h"
#include "window_keys.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

class TessarinApp : public testing::Test {
 protected:
  void SetUp() override {
    work = fs::temp_directory_path() / ("tessarin-app-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    CopySuppliedFiles(work);
    fs::create_directories(TESSARIN_ARTIFACT_DIR);
  }
  void TearDown() override { fs::remove_all(work); }

  // A list of xlogo and the X test fixture, which logs the keys it
  // receives, each copied under a name of this test run's own: the program
  // kills by name, and so do other runs of these tests on the machine. The
  // fixture is launched last, so the keys go to it.
  void WriteListOfTwo() {
    fs::copy_file(XKEYLOG_EXE, work / keylog);
    fs::copy_file("/usr/bin/xlogo", work / xlogo);
    setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
    setenv("XKEYLOG_SIZE", "400x300", 1);  // beside the program's window, not over it
    WriteBytes(work / "Programs.sps", "2\r\n" + (work / xlogo).string() + "\r\nABC\r\n\r\n\r\n" + xlogo + "\r\n" +
                                          (work / keylog).string() + "\r\nABC\r\n\r\n\r\n" + keylog + "\r\n");
  }
  bool BothRunning() const { return !LiveProcessesNamed(keylog).empty() && !LiveProcessesNamed(xlogo).empty(); }
  bool BothGone() const { return LiveProcessesNamed(keylog).empty() && LiveProcessesNamed(xlogo).empty(); }
  std::string SavedReport(const std::string& window) {
    FocusWindow(window);
    Keys("alt+Cyrillic_ef Cyrillic_es");
    Keys("Return");
    return ReadBytes(work / "log.txx");
  }
  void Keys(const std::string& keys) {
    CommandOutput("xdotool key --delay 150 " + keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void Screenshot(const std::string& name) {
    CommandOutput("import -window root '" + (fs::path(TESSARIN_ARTIFACT_DIR) / name).string() + "'");
  }

  XvfbServer x;
  fs::path work;
  const std::string keylog = "xkeylog-" + std::to_string(getpid());
  const std::string xlogo = "xlogo-" + std::to_string(getpid());
};

TEST_F(TessarinApp, StartsWhereDesignedAndIsDrivenByItsAccessKeys) {
  ChildProcess app(TESSARIN_EXE, {}, work);
  const std::string window = WaitForMainWindow();
  ASSERT_FALSE(window.empty()) << "the window did not appear";
  const std::string geometry = CommandOutput("xdotool getwindowgeometry " + window);
  EXPECT_NE(geometry.find("Position: 429,531"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Geometry: 586x198"), std::string::npos) << geometry;

  // Помощь, then Помощь: the help text in the text panel.
  Keys("alt+Cyrillic_pe Cyrillic_pe");
  Screenshot("tessarin-help.png");
  // Файл, then Сохранить отчет: the memo, now the help text, goes to log.txx.
  Keys("alt+Cyrillic_ef Cyrillic_es");
  Screenshot("tessarin-report-saved.png");
  Keys("Return");
  EXPECT_EQ(ReadBytes(work / "log.txx"), ReadBytes(work / "help.txx"));

  // Выход on the menu bar ends the program.
  Keys("alt+Cyrillic_ve");
  EXPECT_EQ(app.WaitExit(5000), 0);
}

TEST_F(TessarinApp, ExitUnderFileEndsTheProgramToo) {
  ChildProcess app(TESSARIN_EXE, {}, work);
  ASSERT_FALSE(WaitForMainWindow().empty());
  Keys("alt+Cyrillic_ef Cyrillic_ve");
  EXPECT_EQ(app.WaitExit(5000), 0);
}

TEST_F(TessarinApp, QuickStartRunsTypesAndStopKillsEveryProgram) {
  WriteListOfTwo();
  ChildProcess app(TESSARIN_EXE, {}, work);
  const std::string window = WaitForMainWindow();
  ASSERT_FALSE(window.empty());
  // Запуск, then Быстрый запуск.
  Keys("alt+Cyrillic_ze Cyrillic_be");
  ASSERT_TRUE(WaitFor([&] { return BothRunning(); }, 20000))
      << "both programs come up";
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::string keys = ReadBytes(work / "keys.log");
        return keys.find("key a") != std::string::npos || keys.find("key b") != std::string::npos ||
               keys.find("key c") != std::string::npos;
      },
      10000))
      << "random keys of the list reach the test program";
  Screenshot("tessarin-run.png");
  // The window alone during the run: the picture the README shows
  // (docs/tessarin-run.png is a copy).
  WindowPicture(window, (fs::path(TESSARIN_ARTIFACT_DIR) / "tessarin-run-window.png").string());

  // Остановка on the menu bar.
  FocusWindow(window);
  Keys("alt+Cyrillic_o");
  EXPECT_TRUE(WaitFor([&] { return BothGone(); }, 10000))
      << "both programs are killed";
  EXPECT_TRUE(WaitFor([&] { return ZombieChildrenOf(app.Pid()).empty(); }, 5000)) << "and no zombie is left";

  const std::string report = SavedReport(window);
  EXPECT_NE(report.find("\xD1\xF2\xE0\xF0\xF2 "), std::string::npos) << "the start line, in code page 1251";
  EXPECT_NE(report.find("\xC7\xE0\xEF\xF3\xF1\xEA " + (work / keylog).string() + " "), std::string::npos);
  EXPECT_NE(report.find("\xC7\xE0\xEF\xF3\xF1\xEA " + (work / xlogo).string() + " "), std::string::npos);

  FocusWindow(window);
  Keys("alt+Cyrillic_ve");
  EXPECT_EQ(app.WaitExit(5000), 0);
}

TEST_F(TessarinApp, OneMinuteRunEndsByItselfAndClosingTheWindowKillsItsPrograms) {
  WriteListOfTwo();
  ChildProcess app(TESSARIN_EXE, {}, work);
  const std::string window = WaitForMainWindow();
  ASSERT_FALSE(window.empty());
  // Запуск с параметрами: 1 minute, the delay down to 0, then OK.
  Keys("alt+Cyrillic_ze Cyrillic_ze");
  Keys("1 Tab Tab Home shift+Tab space");
  ASSERT_TRUE(WaitFor([&] { return BothRunning(); }, 10000));
  std::this_thread::sleep_for(std::chrono::seconds(62));
  const std::string report = SavedReport(window);
  EXPECT_NE(report.find("\xCE\xEA\xEE\xED\xF7\xE0\xED\xE8\xE5 \xF0\xE0\xE1\xEE\xF2\xFB "), std::string::npos)
      << "the end line";
  EXPECT_TRUE(BothRunning())
      << "the end of the run leaves the programs open";

  FocusWindow(window);
  Keys("alt+Cyrillic_ve");
  EXPECT_EQ(app.WaitExit(5000), 0);
  EXPECT_TRUE(WaitFor([&] { return BothGone(); }, 5000))
      << "closing the window kills them";
}

}  // namespace
