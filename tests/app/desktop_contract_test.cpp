// What a run promises on every kind of desktop, kept by the real program on
// each: X11 under an Xvfb of the test's own, Wayland under a headless sway
// of its own. The launched program takes the keys, all of them, and keeps
// them while a later window of an earlier launch comes up; its life ends
// with the polite close; the stop chord ends the run while another program
// has the focus; the window is at its place, and a key aimed at it is
// withheld; a crash leaves the picture that the kind takes, or a line
// saying there is none. The programs are the key-logging fixture of each
// kind, a shell and a crasher, all copied under names of this test run's
// own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QJsonObject>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "file_bytes.h"
#include "headless_sway.h"
#include "journal_events.h"
#include "png_read.h"
#include "proc_scan.h"
#include "scripted_program.h"
#include "sway_views.h"
#include "wait_for.h"
#include "window_keys.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

// Two programs whose first lives are short: 101 and 106 ticks.
constexpr const char* kTwoShortLives = "475";

struct Place {
  int left = 0, top = 0, width = 0, height = 0;
};

// A desktop of one kind, and how a person at it does what the tests do.
class DesktopOfKind {
 public:
  virtual ~DesktopOfKind() = default;
  // The key-logging program, and the environment that makes it log to a file.
  virtual const char* Logger() const = 0;
  virtual std::string LogTo(const fs::path& log) const = 0;
  // Whether a line of its log is a key of the run's (A or B).
  virtual bool RunKey(const std::string& line) const = 0;
  // Ctrl+Shift+Pause pressed and let go, as by a keyboard.
  virtual void PressStopChord() = 0;
  // Where the program's window is; nothing while it has none.
  virtual std::optional<Place> WindowOf(pid_t pid) = 0;
  // The program's window given the keyboard, as a click on it would.
  virtual void Focus(pid_t pid) = 0;
  // The screen's size as a crash's picture has it; nothing where the kind
  // takes none, and then what the journal's line says.
  virtual std::optional<Place> Screen() const = 0;
  virtual const char* NoPicture() const { return nullptr; }
};

class X11Desktop : public DesktopOfKind {
 public:
  // The fixture leaves the focus alone: the run gives it.
  X11Desktop() { setenv("XKEYLOG_NO_FOCUS", "1", 1); }
  ~X11Desktop() override { unsetenv("XKEYLOG_NO_FOCUS"); }
  const char* Logger() const override { return XKEYLOG_EXE; }
  std::string LogTo(const fs::path& log) const override { return "XKEYLOG_FILE=" + log.string(); }
  bool RunKey(const std::string& line) const override {
    return line.starts_with("key a ") || line.starts_with("key b ");
  }
  void PressStopChord() override { CommandOutput("xdotool key ctrl+shift+Pause"); }
  std::optional<Place> WindowOf(pid_t pid) override {
    const std::string window = Window(pid);
    if (window.empty()) return std::nullopt;
    Place place;
    const std::string geometry = CommandOutput("xdotool getwindowgeometry " + window);
    if (std::sscanf(geometry.c_str() + geometry.find("Position: ") + 10, "%d,%d", &place.left, &place.top) != 2 ||
        std::sscanf(geometry.c_str() + geometry.find("Geometry: ") + 10, "%dx%d", &place.width, &place.height) != 2) {
      return std::nullopt;
    }
    return place;
  }
  void Focus(pid_t pid) override { FocusWindow(Window(pid)); }
  std::optional<Place> Screen() const override { return Place{0, 0, 1024, 768}; }

 private:
  static std::string Window(pid_t pid) {
    const std::string out =
        CommandOutput("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null | head -1");
    return out.substr(0, out.find('\n'));
  }
  XvfbServer x_;
};

class WaylandDesktop : public DesktopOfKind {
 public:
  const char* Logger() const override { return WLKEYLOG_EXE; }
  std::string LogTo(const fs::path& log) const override { return "WLKEYLOG_FILE=" + log.string(); }
  bool RunKey(const std::string& line) const override {
    return line.starts_with("key a ") || line.starts_with("key b ");
  }
  // A keyboard of wtype's own, made for the chord: sway's seat has the
  // run's already, so the new one's first key is not lost.
  void PressStopChord() override {
    const pid_t wtype = programs_.Start("/usr/bin/wtype", "wtype",
                                        {"-M", "ctrl", "-M", "shift", "-k", "Pause", "-m", "shift", "-m", "ctrl"});
    programs_.WaitEnded(wtype);
  }
  std::optional<Place> WindowOf(pid_t pid) override {
    const auto view = ViewOf(sway_, pid);
    if (!view) return std::nullopt;
    const auto& rect = (*view)["rect"];
    return Place{rect["x"], rect["y"], rect["width"], rect["height"]};
  }
  void Focus(pid_t pid) override { sway_.Message({"[pid=" + std::to_string(pid) + "] focus"}); }
  std::optional<Place> Screen() const override { return std::nullopt; }
  const char* NoPicture() const override { return "Wayland"; }

 private:
  OrphansReaped reaped_;
  HeadlessSway sway_;
  SwayPrograms programs_;
};

struct Kind {
  const char* name;
  std::unique_ptr<DesktopOfKind> (*make)();
};

void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

const Kind kKinds[] = {
    {"x11", [] { return std::unique_ptr<DesktopOfKind>(new X11Desktop); }},
    {"wayland", [] { return std::unique_ptr<DesktopOfKind>(new WaylandDesktop); }},
};

class DesktopContract : public testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    fs::remove_all(work);
    fs::create_directories(work);
    exe = work / ("tessarin-contract-" + run);
    fs::copy_file(TESSARIN_EXE, exe);
    desktop = GetParam().make();
  }
  void TearDown() override {
    if (app && app->WaitExit(0) == std::nullopt) app->Signal(SIGKILL);
    app.reset();
    for (const auto& name : names) {
      for (pid_t pid : LiveProcessesNamed(name)) kill(pid, SIGKILL);
    }
    desktop.reset();
    fs::remove_all(work);
  }

  // A copy of the program under a name of this run's own.
  std::string Own(const fs::path& program, const std::string& stem) {
    const std::string name = stem + "-" + run;
    fs::copy_file(program, work / name);
    names.push_back(name);
    return name;
  }
  // A key logger that logs to NAME.log; with a later window, a second one
  // comes from the same launch that long after the first, logging to
  // NAME-later.log.
  std::string Logger(const std::string& stem, std::optional<int> laterWindowMs = std::nullopt) {
    const std::string logger = Own(desktop->Logger(), stem);
    const std::string start = "env '" + desktop->LogTo(work / (stem + ".log")) + "' '" + (work / logger).string() + "'";
    std::string body = "#!/bin/sh\n";
    if (!laterWindowMs) {
      body += "exec " + start + "\n";
    } else {
      body += start + " &\nsleep " + std::to_string(*laterWindowMs / 1000.0) + "\nexec env '" +
              desktop->LogTo(work / (stem + "-later.log")) + "' '" + (work / logger).string() + "'\n";
    }
    const std::string script = stem + "-sh-" + run;
    names.push_back(script);
    WriteBytes(work / script, body);
    fs::permissions(work / script, fs::perms::owner_all);
    return script;
  }
  // The list: each program's command is its path, its keys A and B, its
  // image the key logger's name.
  void WriteList(const std::vector<std::string>& scripts) {
    std::string out = std::to_string(scripts.size()) + "\r\n";
    for (const auto& s : scripts) {
      const std::string image = s.substr(0, s.size() - (std::string("-sh-") + run).size()) + "-" + run;
      out += (work / s).string() + "\r\nAB\r\n\r\n\r\n" + image + "\r\n";
    }
    WriteBytes(work / "L", out);
  }
  void Start(const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--list", "L", "--minutes", "1", "--delay", "0", "--start",
                                     "--journal", "J", "--quit-at-end"};
    args.insert(args.end(), more.begin(), more.end());
    app = std::make_unique<ChildProcess>(exe, args, work, work / "err");
  }
  std::string Err() const { return ReadBytes(work / "err"); }
  std::vector<QJsonObject> Journal() const { return ReadProgramJournal(work / "J"); }
  // The run's keys in the log, all of them or those its first life took
  // (each life of the slot logs to the same file, one after the other).
  int LoggedKeys(const std::string& stem, bool firstLife = false) const {
    std::ifstream in(work / (stem + ".log"));
    int n = 0;
    for (std::string line; std::getline(in, line) && !(firstLife && line == "close");) n += desktop->RunKey(line);
    return n;
  }
  bool Logged(const std::string& stem, const std::string& what) const {
    return ReadBytes(work / (stem + ".log")).find(what + "\n") != std::string::npos;
  }
  // The process the slot's first launch started, once journaled.
  pid_t FirstPidOf(int slot) const {
    for (const auto& launch : EventsNamed(Journal(), "launch")) {
      if (launch["slot"].toInt() == slot && launch["pid"].isDouble()) return launch["pid"].toInt();
    }
    return 0;
  }
  // The stop chord, pressed until the run ends: the key is lost while a
  // compositor's seat is still taking in the keyboard that pressed it.
  std::optional<int> StopByChord() {
    for (int tries = 0; tries < 10; ++tries) {
      desktop->PressStopChord();
      if (const auto status = app->WaitExit(1500)) return status;
    }
    return app->WaitExit(10000);
  }

  static inline int counter_ = 0;
  std::string run = std::to_string(getpid()) + "-" + std::to_string(counter_++);
  fs::path work = fs::temp_directory_path() / ("tessarin-contract-" + run);
  fs::path exe;
  std::unique_ptr<DesktopOfKind> desktop;
  std::unique_ptr<ChildProcess> app;
  std::vector<std::string> names;
};

// Slot 1's program brings up a second window three seconds after its
// first, while slot 2's, launched last, has the focus: the keys stay with
// slot 2's. Then each first life ends with the close request, which the
// loggers take, and the chord ends the run while a logger has the focus.
TEST_P(DesktopContract, TheLaunchedProgramTakesEveryKeyAndKeepsThemClosesWhenAskedAndTheChordEndsTheRun) {
  const std::string early = Logger("early", 3000), last = Logger("last");
  WriteList({early, last});
  Start({"--seed", kTwoShortLives});
  ASSERT_TRUE(WaitFor([&] { return Logged("early-later", "mapped") || Logged("early-later", "ready"); }, 20000))
      << "the earlier launch's later window came up\n"
      << Err();
  const pid_t lastPid = FirstPidOf(2);
  ASSERT_NE(lastPid, 0) << Err();
  // A compositor that gives each new window the focus (sway) has it given
  // back at once; from the first key that slot 2's program takes again, the
  // keys of the next seconds all name it.
  std::size_t keysBefore = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto keys = EventsNamed(Journal(), "key");
        keysBefore = keys.size();
        return !keys.empty() && keys.back()["pid"].toInt() == lastPid;
      },
      3000))
      << "the keys came back to the program launched last";
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const auto keys = EventsNamed(Journal(), "key");
  ASSERT_GT(keys.size(), keysBefore + 5) << Err();
  for (std::size_t i = keysBefore; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i]["pid"].toInt(), lastPid) << "a key went elsewhere than to the program launched last";
    EXPECT_EQ(keys[i]["last"], true);
  }

  // The first lives end by the close request.
  std::map<int, QJsonObject> firstEnds;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const auto& exit : EventsNamed(Journal(), "exit")) firstEnds.try_emplace(exit["slot"].toInt(), exit);
        return firstEnds.size() == 2;
      },
      40000))
      << Err();
  EXPECT_EQ(firstEnds[2]["after"], "close") << "slot 2's logger took the close request";
  EXPECT_EQ(firstEnds[2]["code"], 0);
  EXPECT_TRUE(Logged("last", "close"));
  EXPECT_TRUE(Logged("early", "close") && Logged("early-later", "close")) << "both windows of slot 1 were asked";
  // Every key the journal gave slot 2's first life reached it, and no other did.
  const auto given = std::count_if(keys.begin(), keys.end(), [&](const QJsonObject& k) {
    return k["pid"].toInt() == lastPid;
  });
  const auto journal = EventsNamed(Journal(), "key");
  const auto allGiven = std::count_if(journal.begin(), journal.end(), [&](const QJsonObject& k) {
    return k["pid"].toInt() == lastPid;
  });
  EXPECT_GE(allGiven, given);
  EXPECT_EQ(LoggedKeys("last", true), allGiven) << "keys lost or made up on the way";

  // Slot 2's next life has the focus; the chord ends the run with it.
  ASSERT_TRUE(WaitFor([&] { return EventsNamed(Journal(), "launch").size() >= 3; }, 20000));
  EXPECT_EQ(StopByChord(), 0) << Err();
  EXPECT_TRUE(Err().empty()) << Err();
}

// The window is where it was designed to be, on top, and a key aimed at it
// while it has the keyboard is withheld, not typed into it.
TEST_P(DesktopContract, TheWindowIsAtItsPlaceAndAKeyAimedAtItIsWithheld) {
  const std::string logger = Logger("only");
  WriteList({logger});
  Start({"--seed", "7"});
  std::optional<Place> place;
  ASSERT_TRUE(WaitFor(
      [&] {
        place = app ? desktop->WindowOf(app->Pid()) : std::nullopt;
        return place && place->left == 429 && place->top == 531 && place->width == 586 && place->height == 198;
      },
      15000))
      << (place ? std::to_string(place->left) + "," + std::to_string(place->top) + " " + std::to_string(place->width) +
                      "x" + std::to_string(place->height)
                : "no window")
      << "\n"
      << Err();
  ASSERT_TRUE(WaitFor([&] { return LoggedKeys("only") > 0; }, 15000)) << "the launched program takes the keys\n"
                                                                        << Err();
  desktop->Focus(app->Pid());
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto keys = EventsNamed(Journal(), "key");
        return keys.size() >= 3 && keys.back()["withheld"] == "own window" &&
               keys[keys.size() - 2]["withheld"] == "own window" && keys[keys.size() - 3]["withheld"] == "own window";
      },
      10000))
      << Err();
  const int logged = LoggedKeys("only");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(LoggedKeys("only"), logged) << "no key reached the program while the window had the keyboard";
  app->Signal(SIGTERM);
  EXPECT_TRUE(app->WaitExit(15000).has_value());
}

// With --artifacts, a crash leaves a picture of the screen where the kind
// takes one (X11: the X server's, of its size), and where it takes none
// (Wayland), the journal's picture line says so and no PNG is left.
TEST_P(DesktopContract, ACrashLeavesThePictureTheKindTakesOrSaysThereIsNone) {
  const std::string crasher = Own(CRASHER_EXE, "crasher");
  WriteBytes(work / "L", "1\r\n" + (work / crasher).string() + "\r\nAB\r\n\r\n\r\n" + crasher + "\r\n");
  Start({"--seed", "7", "--artifacts", (work / "A").string()});
  std::vector<QJsonObject> pictures;
  ASSERT_TRUE(WaitFor(
      [&] {
        pictures = EventsNamed(Journal(), "picture");
        return !pictures.empty();
      },
      20000))
      << Err();
  app->Signal(SIGTERM);
  EXPECT_TRUE(app->WaitExit(15000).has_value());
  EXPECT_EQ(pictures[0]["why"], "crash");
  EXPECT_EQ(pictures[0]["slot"], 1);
  if (const auto screen = desktop->Screen()) {
    ASSERT_TRUE(pictures[0]["file"].isString()) << pictures[0]["error"].toString().toStdString();
    const DecodedPng png = DecodePng(pictures[0]["file"].toString().toStdString());
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.width, screen->width);
    EXPECT_EQ(png.height, screen->height);
  } else {
    EXPECT_FALSE(pictures[0]["file"].isString()) << "no picture on this kind";
    EXPECT_NE(pictures[0]["error"].toString().toStdString().find(desktop->NoPicture()), std::string::npos)
        << pictures[0]["error"].toString().toStdString();
    for (const auto& kept : fs::directory_iterator(work / "A")) {
      EXPECT_NE(kept.path().extension(), ".png") << kept.path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DesktopContract, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
