// The real program run by a script under an X server of the test's own:
// the command line a CI job would give, a program that crashes, the dry
// run, and the stop key pressed while another client has the focus.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "child_process.h"
#include "file_bytes.h"
#include "proc_scan.h"
#include "wait_for.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The program started with its standard error stream kept in a file.
class Program {
 public:
  Program(const fs::path& exe, const std::vector<std::string>& args, const fs::path& dir, const fs::path& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status once the program has ended within the time; while it
  // runs, each look at it calls the watcher given.
  std::optional<int> WaitExit(int milliseconds, const std::function<void()>& watch = [] {}) {
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      watch();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

std::vector<QJsonObject> ReadJournal(const fs::path& path) {
  std::vector<QJsonObject> events;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
    EXPECT_TRUE(doc.isObject()) << line;
    events.push_back(doc.object());
  }
  return events;
}

std::vector<QJsonObject> Only(const std::vector<QJsonObject>& events, const char* name) {
  std::vector<QJsonObject> out;
  for (const auto& e : events) {
    if (e["event"].toString() == name) out.push_back(e);
  }
  return out;
}

// The report's lines, from code page 1251 turned into UTF-8 by iconv.
std::vector<std::string> ReportLines(const fs::path& path) {
  const std::string text = CommandOutput("iconv -f CP1251 -t UTF-8 '" + path.string() + "'");
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

class ScriptedApp : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(work);
    fs::create_directories(work);
    exe = work / ("tessarin-script-" + run);
    fs::copy_file(TESSARIN_EXE, exe);
    setenv("XKEYLOG_SIZE", "300x200", 1);
  }
  void TearDown() override { fs::remove_all(work); }

  // A copy of a fixture under a name of this test run's own.
  std::string Copy(const char* fixture, const std::string& stem) {
    const std::string name = stem + "-" + run;
    fs::copy_file(fixture, work / name);
    return name;
  }
  // The list: each program's command is its path, its image its name.
  void WriteList(const std::vector<std::string>& names, const std::string& keys = "AB") {
    std::string out = std::to_string(names.size()) + "\r\n";
    for (const auto& n : names) out += (work / n).string() + "\r\n" + keys + "\r\n\r\n\r\n" + n + "\r\n";
    WriteBytes(work / "L", out);
  }
  std::unique_ptr<Program> Start(const std::vector<std::string>& args) {
    return std::make_unique<Program>(exe, args, work, work / "err");
  }
  std::string Err() const { return ReadBytes(work / "err"); }

  static void Keys(const std::string& keys) { CommandOutput("xdotool key " + keys); }

  static inline int counter_ = 0;
  std::string run = std::to_string(getpid()) + "-" + std::to_string(counter_++);
  fs::path work = fs::temp_directory_path() / ("tessarin-scripted-app-" + run);
  fs::path exe;
  XvfbServer x;
};

TEST_F(ScriptedApp, TheCiCommandRunsAMinuteAndLeavesTheReportAndEveryLaunchAndKillInTheJournal) {
  const std::string a = Copy(XKEYLOG_EXE, "xkl-a"), b = Copy(XKEYLOG_EXE, "xkl-b");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({a, b});
  const auto began = Clock::now();
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--seed", "7", "--journal", "J",
                    "--report", "R", "--quit-at-end"});
  std::map<std::string, std::set<pid_t>> seen;  // the live processes of each name, looked at as the run goes
  const auto status = app->WaitExit(120000, [&] {
    for (const auto& name : {a, b}) {
      for (pid_t pid : LiveProcessesNamed(name)) seen[name].insert(pid);
    }
  });
  const auto took = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began).count();
  ASSERT_EQ(status, 0) << Err();
  EXPECT_GE(took, 55) << "a run of a minute";
  EXPECT_TRUE(LiveProcessesNamed(a).empty() && LiveProcessesNamed(b).empty()) << "the window's close killed them";

  const auto report = ReportLines(work / "R");
  ASSERT_GE(report.size(), 4u);
  EXPECT_TRUE(report.front().starts_with("Старт "));
  EXPECT_TRUE(report.back().starts_with("Окончание работы "));
  const std::size_t launchLines = CountStarting(report, "Запуск ");
  const std::size_t stopLines = CountStarting(report, "Остановка ");
  EXPECT_GE(stopLines, 1u) << "lives of 20 to 60 s end within a minute";

  const auto journal = ReadJournal(work / "J");
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front()["event"], "start");
  EXPECT_EQ(journal.front()["seed"], 7);
  const auto launches = Only(journal, "launch");
  EXPECT_EQ(launches.size(), launchLines) << "every launch of the report";
  for (const auto& l : launches) {
    const std::string name = fs::path(l["command"].toString().toStdString()).filename().string();
    const auto pid = static_cast<pid_t>(l["pid"].toInt());
    EXPECT_EQ(seen[name].count(pid), 1u) << name << " launched as " << pid;
  }
  const auto kills = Only(journal, "kill");
  EXPECT_EQ(kills.size(), stopLines + 2) << "one for each stop, then one for each program as the window closed";
  std::size_t killed = 0;
  for (const auto& k : kills) {
    const std::string image = k["image"].toString().toStdString();
    for (const auto& pid : k["pids"].toArray()) {
      EXPECT_EQ(seen[image].count(static_cast<pid_t>(pid.toInt())), 1u) << image << " " << pid.toInt();
      ++killed;
    }
  }
  EXPECT_GE(killed, stopLines) << "each stop killed its program";
  EXPECT_EQ(Only(journal, "end").size(), 1u);
  EXPECT_TRUE(Only(journal, "exit").empty()) << "programs closed by the run are no crashes";
  EXPECT_GT(Only(journal, "key").size(), 250u);
}

TEST_F(ScriptedApp, AProgramThatCrashesIsJournaledWithItsSignalAndTheStatusIsThree) {
  const std::string crasher = Copy(CRASHER_EXE, "crasher"), other = Copy(XKEYLOG_EXE, "xkl-c");
  setenv("XKEYLOG_FILE", (work / "keys.log").c_str(), 1);
  WriteList({crasher, other}, "QW");
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--journal", "J", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return !Only(ReadJournal(work / "J"), "exit").empty(); }, 15000)) << Err();
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), 3) << Err();

  const auto journal = ReadJournal(work / "J");
  const auto exits = Only(journal, "exit");
  ASSERT_EQ(exits.size(), 1u) << "the other program's end at the stop is the run's doing";
  EXPECT_EQ(exits[0]["slot"], 1);
  EXPECT_EQ(exits[0]["signal"], SIGSEGV);
  EXPECT_EQ(exits[0]["crash"], true);
  EXPECT_GT(exits[0]["keys"].toArray().size(), 0);
  for (const auto& key : exits[0]["keys"].toArray()) EXPECT_TRUE(key.toInt() == 'Q' || key.toInt() == 'W');
  EXPECT_EQ(Only(journal, "stop").at(0)["by"], "stop key");
}

}  // namespace
