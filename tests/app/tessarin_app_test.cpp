// The real program under an X server of the test's own, driven by its
// access keys as a person would, with a screenshot kept as an artifact.
#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "file_bytes.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

class TessarinApp : public testing::Test {
 protected:
  void SetUp() override {
    work = fs::temp_directory_path() / ("tessarin-app-" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    for (const auto& entry : fs::directory_iterator(TESSARIN_DATA_DIR)) fs::copy(entry.path(), work);
    fs::create_directories(TESSARIN_ARTIFACT_DIR);
  }
  void TearDown() override { fs::remove_all(work); }

  // The id of the program's main window, once it is on screen.
  std::string WaitForWindow() {
    const std::string out =
        CommandOutput("timeout 10 xdotool search --sync --onlyvisible --name 'Tessarin \\(' 2>/dev/null | head -1");
    return out.substr(0, out.find('\n'));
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
};

TEST_F(TessarinApp, StartsWhereDesignedAndIsDrivenByItsAccessKeys) {
  ChildProcess app(TESSARIN_EXE, {}, work);
  const std::string window = WaitForWindow();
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
  ASSERT_FALSE(WaitForWindow().empty());
  Keys("alt+Cyrillic_ef Cyrillic_ve");
  EXPECT_EQ(app.WaitExit(5000), 0);
}

}  // namespace
