// The real program's keys go where a person's would: to the program
// launched last, never into its own window, on a bare X server as under a
// window manager that focuses the window under the pointer (twm) and one
// that focuses by click and EWMH (openbox), with the pointer parked on the
// mouse pad. And the operator's own keys typed during the pause after a
// launch act once the pause is over. The programs are the X test fixture,
// which leaves the focus alone and logs the focus and the keys it
// receives, and the window managers, all copied under names of this test
// run's own.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "child_process.h"
#include "file_bytes.h"
#include "journal_events.h"
#include "mouse_pad.h"
#include "proc_scan.h"
#include "wait_for.h"
#include "window_keys.h"
#include "window_manager.h"
#include "x_window_facts.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class KeysReach : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(work);
    fs::create_directories(work);
    exe = work / ("tessarin-keys-" + run);
    fs::copy_file(TESSARIN_EXE, exe);
    setenv("XKEYLOG_NO_FOCUS", "1", 1);
    setenv("XKEYLOG_SIZE", "300x200", 1);
    unsetenv("XKEYLOG_DELAY_MS");
  }
  void TearDown() override {
    app.reset();
    manager.reset();
    for (pid_t pid : others) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    unsetenv("XKEYLOG_NO_FOCUS");
    fs::remove_all(work);
  }

  // The fixture copied as NAME-RUN; each logs to NAME.log.
  std::string Fixture(const std::string& name) {
    const std::string copy = name + "-" + run;
    fs::copy_file(XKEYLOG_EXE, work / copy);
    return copy;
  }
  // The list: each program's command is its path, its image its name; the
  // log it keeps is named after it (the environment it is launched with).
  void WriteList(const std::vector<std::string>& names) {
    std::string out = std::to_string(names.size()) + "\r\n";
    for (const auto& n : names) out += (work / n).string() + "\r\nAB\r\n\r\n\r\n" + n + "\r\n";
    WriteBytes(work / "L", out);
  }
  std::string Log(const std::string& name) const { return ReadBytes(work / (name + ".log")); }
  // The keys a fixture received from the run: its letters, A and B.
  int RunKeysIn(const std::string& name) const {
    std::istringstream in(Log(name));
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.starts_with("key a ") || line.starts_with("key b ");
    return count;
  }

  void StartManager(Manager which) {
    manager = StartWindowManager(which, work, run);
    ASSERT_TRUE(which == Manager::Bare || manager) << "the window manager runs";
  }
  // The program, started by a script as CI would; its window, once shown.
  std::string Start(const std::vector<std::string>& args, const std::string& logOf) {
    setenv("XKEYLOG_FILE", (work / (logOf + ".log")).c_str(), 1);
    app = std::make_unique<ChildProcess>(exe.string(), args, work);
    return WaitForMainWindow();
  }
  std::string Report() const { return CommandOutput("iconv -f CP1251 -t UTF-8 '" + (work / "R").string() + "'"); }
  // Every line of the report is a line the run writes, nothing typed into it.
  void ExpectOnlyReportLines(const std::string& report) {
    const std::regex line("(Старт|Запуск " + work.string() + "/[a-z0-9-]+|Остановка " + work.string() +
                          "/[a-z0-9-]+|Окончание работы) [0-9]{2}:[0-9]{2}:[0-9]{2}");
    const auto lines = CrLfLines(report);
    EXPECT_GE(lines.size(), 2u) << report;
    for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l, line)) << "a stray line in the report: " << l;
  }
  void Stop() {
    CommandOutput("xdotool key ctrl+shift+Pause");
    EXPECT_EQ(app->WaitExit(15000), 0);
  }
  // Keys the journal says went to a process, and none into the simulator.
  static int KeysTo(const std::vector<QJsonObject>& keys, pid_t pid) {
    return static_cast<int>(std::count_if(keys.begin(), keys.end(), [&](const QJsonObject& k) {
      return k["pid"].toInteger() == pid && k["last"].isBool();
    }));
  }
  void ExpectNoKeyIntoTheSimulator(const std::vector<QJsonObject>& keys) {
    for (const auto& k : keys) {
      if (k.contains("withheld")) {
        EXPECT_EQ(k["withheld"], "own window");
        EXPECT_FALSE(k.contains("pid"));
      } else {
        EXPECT_NE(k["pid"].toInteger(), app->Pid()) << "a key pressed into the simulator's own window";
      }
      EXPECT_TRUE(k["name"] == "A" || k["name"] == "B") << k["name"].toString().toStdString();
    }
  }
  // A box of the program's over its window, once it has the keyboard: its
  // id; empty when none came within ten seconds.
  std::string BoxWithTheKeyboard(const std::string& mainWindow) const {
    std::string box;
    WaitFor(
        [&] {
          std::string focus = CommandOutput("xdotool getwindowfocus 2>/dev/null");
          focus = focus.substr(0, focus.find('\n'));
          if (focus.empty() || focus == mainWindow) return false;
          std::istringstream shown(
              CommandOutput("xdotool search --onlyvisible --pid " + std::to_string(app->Pid()) + " 2>/dev/null"));
          for (std::string w; std::getline(shown, w);) {
            if (w == focus) box = focus;
          }
          return !box.empty();
        },
        10000, 100);
    return box;
  }
  static pid_t PidOf(const std::string& name) {
    const auto pids = LiveProcessesNamed(name);
    return pids.empty() ? 0 : pids.front();
  }

  // The run of the issue: one program that never takes the focus itself,
  // the pointer parked on the pad, the run stopped by its stop key.
  void KeysGoToTheProgramLaunchedLast(Manager which) {
    StartManager(which);
    const std::string program = Fixture("xkl");
    WriteList({program});
    PointerWhereThePadWillBe();
    const std::string window = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--seed", "7",
                                      "--journal", "J", "--report", "R", "--quit-at-end"},
                                     program);
    ASSERT_FALSE(window.empty());
    ParkPointerOnThePad(window);
    ASSERT_TRUE(WaitFor([&] { return RunKeysIn(program) >= 20; }, 30000))
        << "the program launched last receives the run's keys:\n" << Log(program);
    const pid_t pid = PidOf(program);
    Stop();

    const auto keys = EventsNamed(ReadJournal(work / "J"), "key");
    ExpectNoKeyIntoTheSimulator(keys);
    int journaled = 0;
    for (const auto& k : keys) {
      if (k.contains("withheld")) continue;
      EXPECT_EQ(k["last"], true) << "a key for another process than the one launched last";
      journaled += k["pid"].toInteger() == pid;
    }
    const int received = RunKeysIn(program);
    EXPECT_LE(received, journaled) << "every key it received is in the journal under its process";
    EXPECT_GE(received, journaled - 1) << "and every key journaled for it reached it but the last, cut by the stop";
    ExpectOnlyReportLines(Report());
  }

  static inline int counter_ = 0;
  std::string run = std::to_string(getpid()) + "-" + std::to_string(counter_++);
  fs::path work = fs::temp_directory_path() / ("tessarin-keys-" + run);
  fs::path exe;
  XvfbServer x;
  std::unique_ptr<ChildProcess> manager, app;
  std::vector<pid_t> others;
};

TEST_F(KeysReach, TheProgramLaunchedLastOnABareServerWithThePointerOnThePad) {
  KeysGoToTheProgramLaunchedLast(Manager::Bare);
}

TEST_F(KeysReach, TheProgramLaunchedLastUnderAFocusFollowsMouseManagerWithThePointerOnThePad) {
  KeysGoToTheProgramLaunchedLast(Manager::Twm);
}

TEST_F(KeysReach, EachLaunchUnderAClickToFocusManagerAndTheOperatorsClickBetweenThem) {
  StartManager(Manager::Openbox);
  // A program of the operator's own beside the run.
  const std::string other = Fixture("xkl-other");
  setenv("XKEYLOG_FILE", (work / (other + ".log")).c_str(), 1);
  others.push_back(StartInOwnSession((work / other).string()));
  ASSERT_TRUE(WaitFor([&] { return Log(other).find("mapped") != std::string::npos; }));
  std::string otherWindow = CommandOutput("xdotool search --sync --pid " + std::to_string(others[0]) + " | head -1");
  otherWindow = otherWindow.substr(0, otherWindow.find('\n'));
  ASSERT_FALSE(otherWindow.empty());
  auto clickOther = [&] { CommandOutput("xdotool mousemove --window " + otherWindow + " 20 20 click 1"); };

  const std::string first = Fixture("xkl-first"), second = Fixture("xkl-second");
  WriteList({first, second});
  // Both programs of the run log to one file; the journal tells them apart
  // by their processes.
  const std::string window = Start({"--list", "L", "--minutes", "1", "--delay", "3", "--start", "--seed", "7",
                                    "--journal", "J", "--report", "R", "--quit-at-end"},
                                   "programs");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(WaitFor([&] { return Log("programs").find("ready") != std::string::npos; }, 10000))
      << "the first launch got the focus";
  // In the pause after the first launch, the operator clicks their own program.
  clickOther();
  ASSERT_TRUE(WaitFor([&] { return Log(other).find("ready") != std::string::npos; })) << "the click gave it the focus";
  const pid_t secondPid = [&] {
    pid_t pid = 0;
    WaitFor([&] { return (pid = PidOf(second)) != 0; }, 10000);
    return pid;
  }();
  ASSERT_NE(secondPid, 0);
  ASSERT_TRUE(WaitFor([&] { return KeysTo(EventsNamed(ReadJournal(work / "J"), "key"), secondPid) >= 3; }, 15000))
      << "the second launch took the focus from the operator's program";

  // Now the operator clicks their program again: it keeps the keys.
  const int otherBefore = RunKeysIn(other);
  clickOther();
  ASSERT_TRUE(WaitFor([&] { return RunKeysIn(other) > otherBefore; }, 5000)) << "the run's keys follow the click";
  const std::size_t clicked = EventsNamed(ReadJournal(work / "J"), "key").size();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  Stop();

  const auto keys = EventsNamed(ReadJournal(work / "J"), "key");
  ExpectNoKeyIntoTheSimulator(keys);
  ASSERT_GT(keys.size(), clicked + 10);
  for (std::size_t i = clicked; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i]["pid"].toInteger(), others[0]) << "key " << i << ": the focus is never taken back";
    EXPECT_EQ(keys[i]["last"], false);
  }
  ExpectOnlyReportLines(Report());
}

// A keyboard whose layout has the Russian letters: two spare keycodes carry
// Ф and С, so that typing them changes no keyboard map on the way.
void BindRussianLetters() {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(d, &minCode, &maxCode);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
  ASSERT_NE(map, nullptr);
  std::vector<KeySym> letters = {XK_Cyrillic_ef, XK_Cyrillic_es};
  for (int code = maxCode; code >= minCode && !letters.empty(); --code) {
    bool empty = true;
    for (int k = 0; k < perCode; ++k) empty = empty && map[(code - minCode) * perCode + k] == NoSymbol;
    if (!empty) continue;
    KeySym syms[2] = {letters.back(), letters.back()};
    XChangeKeyboardMapping(d, code, 2, syms, 1);
    letters.pop_back();
  }
  XFree(map);
  XSync(d, False);
  XCloseDisplay(d);
  EXPECT_TRUE(letters.empty()) << "spare keycodes for both letters";
}

TEST_F(KeysReach, TheOperatorsKeysTypedDuringThePauseActOnceItIsOverAndTheRunsOwnAreWithheld) {
  BindRussianLetters();
  // A program whose window does not come during the test: the focus stays
  // with the simulator's window.
  setenv("XKEYLOG_DELAY_MS", "600000", 1);
  const std::string program = Fixture("xkl-late");
  WriteList({program});
  const std::string window =
      Start({"--list", "L", "--minutes", "1", "--delay", "5", "--start", "--journal", "J", "--quit-at-end"}, program);
  ASSERT_FALSE(window.empty());
  ParkPointerOnThePad(window);
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto events = ReadJournal(work / "J");
        return std::any_of(events.begin(), events.end(), [](const QJsonObject& e) { return e["event"] == "launch"; });
      },
      10000));
  const auto launched = Clock::now();
  // Файл, then Сохранить отчет, while the window waits in the pause.
  CommandOutput("xdotool key --delay 150 alt+Cyrillic_ef Cyrillic_es");
  if (Clock::now() - launched < std::chrono::seconds(4)) {
    EXPECT_FALSE(fs::exists(work / "log.txx")) << "nothing acts during the pause";
  }
  ASSERT_TRUE(WaitFor([&] { return fs::exists(work / "log.txx"); }, 15000)) << "the keys acted after the pause";
  const std::string saved = CommandOutput("iconv -f CP1251 -t UTF-8 '" + (work / "log.txx").string() + "'");
  EXPECT_TRUE(saved.starts_with("Старт ")) << saved;
  EXPECT_NE(saved.find("Запуск " + (work / program).string() + " "), std::string::npos) << saved;
  // The box that says the report was saved comes after the file: Enter is
  // for it once it has the keyboard.
  ASSERT_FALSE(BoxWithTheKeyboard(window).empty()) << "the box that says the report was saved";
  TypeKeys("Return");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Stop();

  const auto keys = EventsNamed(ReadJournal(work / "J"), "key");
  ASSERT_FALSE(keys.empty());
  for (const auto& k : keys) EXPECT_EQ(k["withheld"], "own window") << "the simulator's window had the focus";
  ExpectNoKeyIntoTheSimulator(keys);
  unsetenv("XKEYLOG_DELAY_MS");
}

}  // namespace
