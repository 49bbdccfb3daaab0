// The real program used by mouse and keyboard as a person would: the list
// editor's grid, a window manager's frame, the icon, and saving where the
// files are symbolic links or their folder takes no new file. Screenshots
// are kept as artifacts.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "child_process.h"
#include "file_bytes.h"
#include "scratch_mount.h"
#include "supplied_files.h"
#include "wait_for.h"
#include "window_keys.h"
#include "x_window_facts.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

// Where the controls are, in pixels of the window's own area, with the
// window's font and style: the menu bar is kMenuBar high, and the editor's
// grid has a frame of kGridFrame round its titles and rows.
constexpr int kMenuBar = 18;
constexpr int kGridFrame = 1;
constexpr int kGridTop = kMenuBar + 24 + kGridFrame;  // the titles' top
constexpr int kTitleHeight = 17;
constexpr int kRowHeight = 16;
constexpr int kColumnWidth = 110;

// The middle of a cell of the grid; row 1 is the first program.
int CellX(int col) { return kGridFrame + col * kColumnWidth + kColumnWidth / 2; }
int CellY(int row) { return kGridTop + kTitleHeight + (row - 1) * kRowHeight + kRowHeight / 2; }
// The middle of a button of the editor's panel, by its left edge and width.
int ButtonX(int left, int width) { return left + width / 2; }
constexpr int kButtonY = kMenuBar + 4 + 8;

const std::string kList =
    "4\r\nxterm\r\nABC\r\n\r\n\r\nxterm\r\nxlogo\r\nABC\r\n\r\n\r\nxlogo\r\n"
    "xeyes\r\nABC\r\n\r\n\r\nxeyes\r\nxclock\r\nABC\r\n\r\n\r\nxclock\r\n";

class WindowUse : public testing::Test {
 protected:
  void SetUp() override {
    // The programs of this test run by names of their own.
    fs::create_directories(work / "bin");
    program = work / "bin" / ("tessarin-" + run);
    fs::copy_file(TESSARIN_EXE, program);
    twm = work / "bin" / ("twm-" + run);
    fs::create_directories(TESSARIN_ARTIFACT_DIR);
  }
  void TearDown() override { fs::remove_all(work); }

  // Copies the supplied files into a folder and starts the program there.
  std::unique_ptr<ChildProcess> Start(const fs::path& folder) {
    CopySuppliedFiles(folder);
    auto app = std::make_unique<ChildProcess>(program.string(), std::vector<std::string>{}, folder);
    window = WaitForMainWindow();
    return app;
  }
  void Keys(const std::string& keys) {
    CommandOutput("xdotool key --delay 100 " + keys);
    Settle();
  }
  void Type(const std::string& text) {
    CommandOutput("xdotool type --delay 100 '" + text + "'");
    Settle();
  }
  // A click of the left button at a point of the window's own area.
  void Click(int x, int y) {
    CommandOutput("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                  " click 1");
    Settle();
  }
  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
  fs::path Screenshot(const std::string& name) {
    const fs::path file = fs::path(TESSARIN_ARTIFACT_DIR) / name;
    CommandOutput("import -window root '" + file.string() + "'");
    return file;
  }
  // Сервис, then Список программ.
  void OpenList() { Keys("alt+Cyrillic_es Cyrillic_es"); }
  void ClickX() { Click(ButtonX(556, 17), kButtonY); }

  // A folder of the test's own, and in it a font folder for the X server:
  // Liberation Sans as a core font, for the window manager's title bars.
  static fs::path MakeFolder(const std::string& run) {
    const fs::path folder = fs::temp_directory_path() / ("tessarin-use-" + run);
    fs::remove_all(folder);
    fs::create_directories(folder / "fonts");
    fs::create_symlink("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                       folder / "fonts/LiberationSans-Regular.ttf");
    std::string dir = "3\n";
    for (const char* encoding : {"iso10646-1", "iso8859-1", "iso8859-5"}) {
      dir += std::string("LiberationSans-Regular.ttf -misc-liberation sans-medium-r-normal--0-0-0-0-p-0-") + encoding +
             "\n";
    }
    WriteBytes(folder / "fonts/fonts.dir", dir);
    return folder;
  }

  static inline int counter_ = 0;
  std::string run = std::to_string(getpid()) + "-" + std::to_string(counter_++);
  fs::path work = MakeFolder(run);
  XvfbServer x{{"-fp", "built-ins," + (work / "fonts").string()}};
  fs::path program, twm;
  std::string window;
};

TEST_F(WindowUse, AClickOnAColumnTitleLeavesTheRowThatDeleteTakes) {
  WriteBytes(work / "Programs.sps", kList);
  auto app = Start(work);
  ASSERT_FALSE(window.empty());
  OpenList();
  Click(CellX(0), CellY(3));   // xeyes becomes the current row
  Click(CellX(2), kGridTop + kTitleHeight / 2);  // the title "Дополн. клавиши"
  Click(ButtonX(384, 81), kButtonY);  // Удалить
  Screenshot("tessarin-editor.png");
  ClickX();
  EXPECT_EQ(ReadBytes(work / "Programs.sps"),
            "3\r\nxterm\r\nABC\r\n\r\n\r\nxterm\r\nxlogo\r\nABC\r\n\r\n\r\nxlogo\r\n"
            "xclock\r\nABC\r\n\r\n\r\nxclock\r\n");
  Keys("alt+Cyrillic_ve");
  EXPECT_EQ(app->WaitExit(5000), 0);
}

TEST_F(WindowUse, TabInACellBeingEditedNeitherMovesToAnotherCellNorTakesTheTextThere) {
  WriteBytes(work / "Programs.sps", kList);
  auto app = Start(work);
  ASSERT_FALSE(window.empty());
  OpenList();
  Click(CellX(1), CellY(2));
  Type("QWE");
  Keys("Tab");
  Type("RTY");
  ClickX();
  EXPECT_EQ(ReadBytes(work / "Programs.sps"),
            "4\r\nxterm\r\nABC\r\n\r\n\r\nxterm\r\nxlogo\r\nQWE\r\n\r\n\r\nxlogo\r\n"
            "xeyes\r\nABC\r\n\r\n\r\nxeyes\r\nxclock\r\nABC\r\n\r\n\r\nxclock\r\n");
}

TEST_F(WindowUse, ReopeningTheListWhileACellIsEditedShowsWhatIsSaved) {
  WriteBytes(work / "Programs.sps", kList);
  auto app = Start(work);
  ASSERT_FALSE(window.empty());
  OpenList();
  Click(CellX(0), CellY(1));
  const fs::path before = Screenshot("tessarin-editor-opened.png");
  Type("LEAK");
  Screenshot("tessarin-editor-typing.png");
  OpenList();
  const fs::path after = Screenshot("tessarin-editor-reopened.png");
  // The grid on the screen is the one the file gave before anything was typed.
  const std::string grid = std::to_string(429) + "+" + std::to_string(531 + kMenuBar + 24);
  const std::string differing = CommandOutput("compare -metric AE -extract 577x105+" + grid + " '" + before.string() +
                                              "' '" + after.string() + "' null: 2>&1");
  EXPECT_EQ(differing, "0") << "pixels that differ";
  // The keyboard stays with the grid: what is typed now goes to the cell.
  Type("Z");
  Keys("Return");
  ClickX();
  std::string saved = kList;
  saved.replace(saved.find("xterm"), 5, "Z");
  EXPECT_EQ(ReadBytes(work / "Programs.sps"), saved);
}

TEST_F(WindowUse, UnderAWindowManagerTheFrameFitsTheDesignedPlaceAndSize) {
  // twm, placing windows where they ask to be; titles in Liberation Sans,
  // the rest in the X server's built-in font. It complains of the character
  // sets that no font here has.
  fs::copy_file("/usr/bin/twm", twm);
  std::string rc = "RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n"
                   "TitleFont \"-misc-liberation sans-medium-r-normal--13-*-*-*-p-*-*-*\"\n";
  for (const char* font : {"ResizeFont", "MenuFont", "IconFont", "IconManagerFont"}) {
    rc += std::string(font) + " \"fixed\"\n";
  }
  WriteBytes(work / "twmrc", rc);
  ChildProcess manager("/bin/sh",
                       {"-c", "LC_ALL=C.UTF-8 exec '" + twm.string() + "' -f '" + (work / "twmrc").string() +
                                  "' 2>/dev/null"},
                       work);
  XWindowFacts facts;
  ASSERT_TRUE(facts.Open());
  ASSERT_TRUE(WaitFor([&] { return facts.WindowManagerRunning(); }, 10000)) << "twm manages the screen";

  auto app = Start(work);
  ASSERT_FALSE(window.empty());
  const unsigned long id = std::stoul(window);
  auto framed = [&] {
    const auto frame = facts.Frame(id);
    const auto inside = facts.Inside(id);
    return frame && inside && frame->left == 429 && frame->top == 531 && frame->width == 586 &&
           frame->height == 198 && inside->width < 586 && inside->height < 198;
  };
  EXPECT_TRUE(WaitFor(framed, 5000));
  const auto frame = facts.Frame(id);
  const auto inside = facts.Inside(id);
  ASSERT_TRUE(frame && inside);
  EXPECT_EQ(frame->left, 429);
  EXPECT_EQ(frame->top, 531);
  EXPECT_EQ(frame->width, 586);
  EXPECT_EQ(frame->height, 198);
  EXPECT_GT(inside->top, frame->top) << "the window manager's title bar is above the window";
  EXPECT_EQ(CommandOutput("xdotool getwindowname " + window), "Tessarin (версия для XP)\n")
      << "the caption the window manager is given";
  RecordProperty("frame", std::to_string(inside->left - frame->left) + "," + std::to_string(inside->top - frame->top));
  RecordProperty("inside", std::to_string(inside->width) + "x" + std::to_string(inside->height));
  Screenshot("tessarin-twm.png");
  // Запуск с параметрами: the parameters panel inside the frame.
  Keys("alt+Cyrillic_ze Cyrillic_ze");
  Screenshot("tessarin-twm-parameters.png");
}

TEST_F(WindowUse, ShowsItsIconOfSixteenColoursAndTheParametersWhole) {
  auto app = Start(work);
  ASSERT_FALSE(window.empty());
  XWindowFacts facts;
  ASSERT_TRUE(facts.Open());
  const auto icons = facts.Icons(std::stoul(window));
  ASSERT_FALSE(icons.empty()) << "the window has an icon";
  bool has32 = false;
  for (const auto& icon : icons) {
    if (icon.width != 32 || icon.height != 32) continue;
    has32 = true;
    std::set<unsigned long> colours;
    for (unsigned long pixel : icon.argb) {
      if ((pixel >> 24) != 0) colours.insert(pixel & 0xFFFFFF);
    }
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GE(colours.size(), 4u) << "a picture, not a blank";
  }
  EXPECT_TRUE(has32) << "32 by 32 pixels";

  Keys("alt+Cyrillic_ze Cyrillic_ze");
  Screenshot("tessarin-parameters.png");
}

TEST_F(WindowUse, SavesThroughALinkAndInPlaceInAFolderThatTakesNoNewFile) {
  // The program's folder is read-only; "Programs.sps" there is a writable
  // file mounted over the name, and "log.txx" a link to a writable folder.
  const fs::path folder = work / "folder";
  const fs::path elsewhere = work / "elsewhere";
  fs::create_directories(elsewhere);
  ScratchMount disk(folder, "size=1m");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount here";
  CopySuppliedFiles(folder);
  WriteBytes(folder / "Programs.sps", "");
  fs::create_symlink(elsewhere / "report.txt", folder / "log.txx");
  ASSERT_TRUE(disk.MakeReadOnly());
  WriteBytes(elsewhere / "Programs.sps", kList);
  WriteBytes(elsewhere / "report.txt", "earlier report\r\n");
  BindMount list(elsewhere / "Programs.sps", folder / "Programs.sps");
  ASSERT_TRUE(list.Mounted());

  auto app = Start(folder);
  ASSERT_FALSE(window.empty());
  // Помощь, then Файл / Сохранить отчет: the help text goes to the report.
  Keys("alt+Cyrillic_pe Cyrillic_pe");
  Keys("alt+Cyrillic_ef Cyrillic_es");
  Screenshot("tessarin-report-saved-through-link.png");
  // The box "Отчет сохранен", captioned with the application's title, shows
  // the application's icon.
  const std::string box = CommandOutput("xdotool search --onlyvisible --name '^Tessarin-" + run + "$' | head -1");
  ASSERT_FALSE(box.empty()) << "the box is shown";
  XWindowFacts facts;
  ASSERT_TRUE(facts.Open());
  EXPECT_FALSE(facts.Icons(std::stoul(box)).empty()) << "with the icon";
  Keys("Return");
  EXPECT_EQ(ReadBytes(elsewhere / "report.txt"), ReadBytes(folder / "help.txx"));
  EXPECT_TRUE(fs::is_symlink(folder / "log.txx"));

  // The text panel closed, the list opened; Удалить on row 1, then X.
  Click(ButtonX(557, 17), kButtonY);
  OpenList();
  Click(CellX(0), CellY(1));
  Click(ButtonX(384, 81), kButtonY);
  ClickX();
  EXPECT_EQ(ReadBytes(elsewhere / "Programs.sps"),
            "3\r\nxlogo\r\nABC\r\n\r\n\r\nxlogo\r\nxeyes\r\nABC\r\n\r\n\r\nxeyes\r\n"
            "xclock\r\nABC\r\n\r\n\r\nxclock\r\n");
  Keys("alt+Cyrillic_ve");
  EXPECT_EQ(app->WaitExit(5000), 0);
}

}  // namespace
