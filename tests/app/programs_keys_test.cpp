// Programs we did not write take the run's keys, and the journal names the
// process that took each one. Each program has windows inside its
// top-level window and takes the focus by its own input model: xev (an
// inner window where it reads no keys, no WM_HINTS), xterm (Xt: its VT100
// window inside, a shell under it in a process of its own), xlogo (Xaw:
// the logo's window inside) and Wine's Notepad (input False and
// WM_TAKE_FOCUS: told to take the focus, it sets the focus itself). One
// minute's run of the three X programs in one list on a bare X server,
// under twm and under openbox, each its own test on a server of its own
// so that they can run side by side; Notepad's on a bare server, where
// Wine is installed. What each program received is told by the program
// itself: xev's report of each key press, the bytes xterm's shell wrote to
// a file, the key presses on xlogo's top-level window counted by a client
// of the test's own beside it, the length of Notepad's text read by a
// Win32 helper under the same Wine prefix. Every program is copied under a
// name of this run's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_bytes.h"
#include "journal_events.h"
#include "mouse_pad.h"
#include "wait_for.h"
#include "window_keys.h"
#include "window_manager.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;

// The share of the keys journaled for a program that it must receive: a
// key pressed as the run ends a program's life may go before the program
// reads it.
constexpr double kShareReceived = 0.9;

// The launches of one program of the list, in order, and the keys the
// journal gave each.
struct Launched {
  std::vector<pid_t> pids;
  std::map<pid_t, int> journaled;
  int Journaled() const {
    int all = 0;
    for (const auto& [pid, keys] : journaled) all += keys;
    return all;
  }
};

// What the journal says of a run's keys: each slot's launches, and the
// keys pressed while the focus was in flux, in a tick where the run asked
// a program to close, killed it and launched the next: the program with
// the focus may be gone by then or not, and a window manager may give the
// focus to another program meanwhile, so such a key may go elsewhere than
// where the focus was last seen.
struct JournaledKeys {
  std::map<int, Launched> bySlot;
  int inFlux = 0;
};

class RealProgramsRun : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(work);
    fs::create_directories(work);
    exe = work / ("tessarin-programs-" + run);
    fs::copy_file(TESSARIN_EXE, exe);
  }
  void TearDown() override {
    app.reset();
    helper.reset();
    manager.reset();
    fs::remove_all(work);
  }

  // The program copied into the run's folder as NAME-RUN, with the
  // extension given; its path.
  std::string Copy(const fs::path& program, const std::string& name, const std::string& extension = "") const {
    const fs::path copy = work / (name + "-" + run + extension);
    fs::copy_file(program, copy);
    return copy.string();
  }
  // A shell script in the run's folder, NAME-RUN; its path.
  std::string Script(const std::string& name, const std::string& body) const {
    const fs::path script = work / (name + "-" + run);
    WriteBytes(script, "#!/bin/sh\n" + body + "\n");
    chmod(script.c_str(), 0755);
    return script.string();
  }
  struct Entry {
    std::string command, image;
  };
  // The list: each program with the keys A, S, D and F (none of them
  // xlogo's q), killed by its image's name.
  void WriteList(const std::vector<Entry>& entries) const {
    std::string out = std::to_string(entries.size()) + "\r\n";
    for (const auto& e : entries) out += e.command + "\r\nASDF\r\n\r\n\r\n" + e.image + "\r\n";
    WriteBytes(work / "L", out);
  }
  // A helper of the test's own, its output in a file of the run's folder,
  // once it says it is watching.
  void StartHelper(const std::string& command, const std::string& output) {
    helper = std::make_unique<ChildProcess>(
        "/bin/sh", std::vector<std::string>{"-c", "exec " + command + " > '" + (work / output).string() + "'"}, work);
    ASSERT_TRUE(WaitFor([&] { return ReadBytes(work / output).starts_with("watching"); }, 30000))
        << "the helper " << command << " watches";
  }

  // A minute's run of the list with the seed, the pointer on the pad; its
  // journal's events.
  std::vector<QJsonObject> RunAMinute(const char* seed) {
    PointerWhereThePadWillBe();
    app = std::make_unique<ChildProcess>(
        exe.string(),
        std::vector<std::string>{"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--seed", seed,
                                 "--journal", "J", "--quit-at-end"},
        work);
    const std::string window = WaitForMainWindow();
    EXPECT_FALSE(window.empty()) << "the program's window";
    if (!window.empty()) ParkPointerOnThePad(window);
    EXPECT_EQ(app->WaitExit(120000), 0) << "the run ends after its minute, and no program crashed";
    return ReadJournal(work / "J");
  }

  // Each slot's launches and the keys the journal gave each of them. Every
  // key that went to a program names the launched program's own process
  // (not, say, the shell that xterm runs), but for one pressed while the
  // focus was in flux; none goes into the simulator's window.
  static JournaledKeys KeysOf(const std::vector<QJsonObject>& events) {
    JournaledKeys keys;
    std::map<pid_t, int> slotOf;
    std::set<qint64> fluxTicks;
    for (const auto& e : EventsNamed(events, "launch")) {
      const auto pid = static_cast<pid_t>(e["pid"].toInteger());
      const int slot = e["slot"].toInt();
      keys.bySlot[slot].pids.push_back(pid);
      slotOf[pid] = slot;
    }
    for (const auto& e : EventsNamed(events, "close")) fluxTicks.insert(e["tick"].toInteger());
    for (const auto& k : EventsNamed(events, "key")) {
      const bool inFlux = fluxTicks.count(k["tick"].toInteger()) != 0;
      keys.inFlux += inFlux;
      if (k.contains("withheld")) {
        EXPECT_EQ(k["withheld"], "own window");
        continue;
      }
      const auto pid = static_cast<pid_t>(k["pid"].toInteger());
      const auto it = slotOf.find(pid);
      if (it != slotOf.end()) {
        ++keys.bySlot[it->second].journaled[pid];
      } else {
        EXPECT_TRUE(inFlux) << "a key for process " << pid << " (" << ShortName(pid) << "), no launched program, at tick "
                            << k["tick"].toInteger();
      }
    }
    return keys;
  }

  // What a program received, launch by launch, against what the journal
  // gave it: no launch more than the journal gave it, but for the keys
  // pressed while the focus was in flux, and all of them together nearly
  // all of it.
  static void ExpectReceived(const char* program, const JournaledKeys& keys, int slot,
                             const std::function<int(pid_t)>& receivedBy, int atLeastJournaled) {
    SCOPED_TRACE(program);
    const Launched& launched = keys.bySlot.at(slot);
    int received = 0;
    for (pid_t pid : launched.pids) {
      const int got = receivedBy(pid);
      const auto it = launched.journaled.find(pid);
      const int journaled = it == launched.journaled.end() ? 0 : it->second;
      EXPECT_LE(got, journaled + keys.inFlux) << "process " << pid << " received keys the journal gave another";
      received += got;
    }
    const int journaled = launched.Journaled();
    EXPECT_GE(journaled, atLeastJournaled) << "the run gave it enough keys to tell";
    EXPECT_GE(received, kShareReceived * journaled) << received << " of " << journaled << " keys received";
  }

  // The kernel's short name of a process, for messages.
  static std::string ShortName(pid_t pid) {
    std::string name = ReadBytes("/proc/" + std::to_string(pid) + "/comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name.empty() ? "gone" : name;
  }
  static int LinesStartingWith(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.starts_with(start);
    return count;
  }
  static int LinesEqualTo(const std::string& text, const std::string& wanted) {
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line == wanted;
    return count;
  }

  static inline int counter_ = 0;
  std::string run = std::to_string(getpid()) + "-" + std::to_string(counter_++);
  fs::path work = fs::temp_directory_path() / ("tessarin-programs-" + run);
  fs::path exe;
  XvfbServer x;
  std::unique_ptr<ChildProcess> manager, helper, app;
};

class XProgramsTakeTheKeys : public RealProgramsRun, public testing::WithParamInterface<Manager> {};

TEST_P(XProgramsTakeTheKeys, AMinutesRunOfXevXtermAndXlogo) {
  manager = StartWindowManager(GetParam(), work, run);
  ASSERT_TRUE(GetParam() == Manager::Bare || manager) << "the window manager runs";
  StartHelper("'" + Copy(XKEYCOUNT_EXE, "xkeycount") + "'", "counted");

  // Each launch's output is named by its process: the script's, which exec
  // keeps for the program.
  const std::string xev = Copy("/usr/bin/xev", "xev");
  const std::string xevScript =
      Script("xev-run", "exec '" + xev + "' -event keyboard -name xev >> \"" + work.string() + "/xev-$$\"");
  const std::string xterm = Copy("/usr/bin/xterm", "xterm");
  const std::string xtermScript =
      Script("xterm-run", "exec '" + xterm + "' -e sh -c 'stty -icanon -echo; exec cat >> \"$0\"' \"" + work.string() +
                              "/xterm-$$\"");
  const std::string xlogo = Copy("/usr/bin/xlogo", "xlogo");
  auto image = [](const std::string& path) { return fs::path(path).filename().string(); };
  WriteList({{xevScript, image(xev)}, {xtermScript, image(xterm)}, {xlogo, image(xlogo)}});

  // The seed gives each program 50 ticks or more of keys, in two lives
  // or more for each.
  const JournaledKeys keys = KeysOf(RunAMinute("2"));
  ASSERT_EQ(keys.bySlot.size(), 3u);
  const std::string counted = ReadBytes(work / "counted");
  ExpectReceived("xev", keys, 1, [&](pid_t pid) {
    return LinesStartingWith(ReadBytes(work / ("xev-" + std::to_string(pid))), "KeyPress event");
  }, 30);
  ExpectReceived("xterm", keys, 2, [&](pid_t pid) {
    return static_cast<int>(ReadBytes(work / ("xterm-" + std::to_string(pid))).size());
  }, 30);
  ExpectReceived("xlogo", keys, 3, [&](pid_t pid) {
    return LinesEqualTo(counted, std::to_string(pid));
  }, 30);
}

INSTANTIATE_TEST_SUITE_P(Managers, XProgramsTakeTheKeys, testing::Values(Manager::Bare, Manager::Twm, Manager::Openbox),
                         [](const testing::TestParamInfo<Manager>& info) { return std::string(NameOf(info.param)); });

// A Wine prefix of the test's own, made on the test's X server; Wine's
// programs started meanwhile use it. When it goes, every process of the
// prefix is ended with its server.
class WinePrefix {
 public:
  explicit WinePrefix(const fs::path& dir) {
    Set("WINEPREFIX", dir.string());
    Set("WINEDEBUG", "-all");
    // No Mono or Gecko: nothing here needs them, and their installer would ask.
    Set("WINEDLLOVERRIDES", "mscoree,mshtml=");
    CommandOutput("wineboot -i >/dev/null 2>&1");
  }
  ~WinePrefix() {
    // The server is told to end them all, and waited for while it does.
    CommandOutput("wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1");
    for (const auto& [name, value] : old_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

 private:
  void Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    old_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> old_;
};

// One of Wine's own programs, in its library folder.
std::optional<fs::path> WineProgram(const std::string& name) {
  for (const char* dir : {"/usr/lib/x86_64-linux-gnu/wine/x86_64-windows", "/usr/lib/wine/x86_64-windows"}) {
    if (fs::exists(fs::path(dir) / name)) return fs::path(dir) / name;
  }
  return std::nullopt;
}

// The most text each Notepad window showed, the windows in the order they
// came: the helper's lines "WINDOW LENGTH" after its first.
std::vector<int> LengthsShown(const std::string& lines) {
  std::vector<std::string> windows;
  std::vector<int> lengths;
  std::istringstream in(lines);
  std::string line;
  std::getline(in, line);  // watching
  for (std::string window; in >> window;) {
    int length = 0;
    if (!(in >> length)) break;
    const auto it = std::find(windows.begin(), windows.end(), window);
    if (it == windows.end()) {
      windows.push_back(window);
      lengths.push_back(length);
    } else {
      int& most = lengths[static_cast<std::size_t>(it - windows.begin())];
      most = std::max(most, length);
    }
  }
  return lengths;
}

// Wine's windows take the focus by the globally active model (WM_HINTS
// input False, WM_TAKE_FOCUS listed): with no window manager the run never
// sets the focus on Notepad's window but tells it by WM_TAKE_FOCUS, and
// Notepad sets it itself. Its process is the launched one, the copy of
// notepad.exe that the script's Wine runs. Each of its windows' text is as
// long as the keys it took: A, S, D and F type a letter each.
TEST_F(RealProgramsRun, WinesNotepadTakesAMinutesKeysOnABareServer) {
  if (CommandOutput("command -v wine").empty() || std::string(WIN_EDIT_LENGTH_EXE).empty()) {
    GTEST_SKIP() << "needs Wine, and MinGW-w64 for the helper: ./test --windows installs both";
  }
  const auto notepad = WineProgram("notepad.exe");
  ASSERT_TRUE(notepad.has_value()) << "Wine's notepad.exe";
  WinePrefix prefix(work / "prefix");
  StartHelper("wine '" + Copy(WIN_EDIT_LENGTH_EXE, "edit-length", ".exe") + "'", "lengths");
  const std::string copy = Copy(*notepad, "notepad", ".exe");
  WriteList({{Script("notepad-run", "exec wine '" + copy + "'"), fs::path(copy).filename().string()}});

  // The seed gives Notepad two lives, the second long enough to show.
  const JournaledKeys keys = KeysOf(RunAMinute("7"));
  ASSERT_EQ(keys.bySlot.size(), 1u);
  const Launched& launched = keys.bySlot.at(1);
  const std::vector<int> lengths = LengthsShown(ReadBytes(work / "lengths"));
  ASSERT_EQ(lengths.size(), launched.pids.size()) << "a window for each launch";
  ExpectReceived("Notepad", keys, 1, [&](pid_t pid) {
    const auto at = std::find(launched.pids.begin(), launched.pids.end(), pid) - launched.pids.begin();
    return lengths[static_cast<std::size_t>(at)];
  }, 100);
}

}  // namespace
