// The program installed into a prefix of the test's own: its files in
// their places, and the installed program started in an empty directory,
// where it finds its help through share/tessarin/ and keeps its report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "child_process.h"
#include "file_bytes.h"
#include "window_keys.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

class Installed : public testing::Test {
 protected:
  void SetUp() override {
    const std::string run = std::to_string(getpid());
    prefix = fs::temp_directory_path() / ("tessarin-install-" + run);
    empty = fs::temp_directory_path() / ("tessarin-empty-" + run);
    fs::remove_all(prefix);
    fs::remove_all(empty);
    fs::create_directories(empty);
    const std::string out = CommandOutput("'" CMAKE_COMMAND "' --install '" TESSARIN_BUILD_DIR "' --prefix '" +
                                          prefix.string() + "' 2>&1; echo \"status $?\"");
    ASSERT_NE(out.find("status 0\n"), std::string::npos) << out;
  }
  void TearDown() override {
    fs::remove_all(prefix);
    fs::remove_all(empty);
  }

  // The keys of a desktop entry's group.
  static std::map<std::string, std::string> EntryKeys(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadBytes(file));
    for (std::string line; std::getline(lines, line);) {
      const auto equals = line.find('=');
      if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
  }

  fs::path prefix;
  fs::path empty;
};

TEST_F(Installed, PutsTheProgramItsFilesItsEntryAndItsIconInTheirPlaces) {
  const fs::path program = prefix / "bin/tessarin";
  ASSERT_TRUE(fs::is_regular_file(program));
  EXPECT_EQ(access(program.c_str(), X_OK), 0) << "it may be run";
  for (const char* name : {"help.txx", "oprg.txx", "Programs.spu"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBytes(prefix / "share/tessarin" / name), ReadBytes(fs::path(TESSARIN_DATA_DIR) / name));
  }
  const auto entry = EntryKeys(prefix / "share/applications/tessarin.desktop");
  EXPECT_EQ(entry.at("Type"), "Application");
  EXPECT_EQ(entry.at("Name"), "Tessarin");
  // By its whole path, which KWin matches to grant its fake input.
  EXPECT_EQ(entry.at("Exec"), program.string());
  EXPECT_EQ(entry.at("X-KDE-Wayland-Interfaces"), "org_kde_kwin_fake_input");
  EXPECT_EQ(entry.at("Icon"), "tessarin");
  EXPECT_EQ(ReadBytes(prefix / "share/icons/hicolor/32x32/apps/tessarin.png"),
            ReadBytes(fs::path(TESSARIN_DATA_DIR) / "../dist/tessarin.png"));
}

TEST_F(Installed, StartsInAnEmptyDirectoryAndFindsItsHelpThroughShare) {
  XvfbServer x;
  const std::string program = (prefix / "bin/tessarin").string();
  {
    ChildProcess shown(program, {"--quit-when-shown"}, empty);
    EXPECT_EQ(shown.WaitExit(10000), 0);
  }
  EXPECT_TRUE(fs::is_empty(empty)) << "it writes nothing where it starts unasked";

  ChildProcess app(program, {}, empty);
  const std::string window = WaitForMainWindow();
  ASSERT_FALSE(window.empty()) << "the window did not appear";
  FocusWindow(window);
  // Помощь, then Помощь: the help text in the text panel.
  TypeKeys("alt+Cyrillic_pe Cyrillic_pe");
  // Файл, then Сохранить отчет: the memo, now the help, goes to log.txx in
  // the working directory; Enter closes the box that says so.
  TypeKeys("alt+Cyrillic_ef Cyrillic_es");
  TypeKeys("Return");
  EXPECT_EQ(ReadBytes(empty / "log.txx"), ReadBytes(prefix / "share/tessarin/help.txx"));
  EXPECT_FALSE(fs::exists(prefix / "share/tessarin/log.txx")) << "the report stays in the working directory";

  FocusWindow(window);
  TypeKeys("alt+Cyrillic_ve");  // Выход
  EXPECT_EQ(app.WaitExit(5000), 0);
}

}  // namespace
