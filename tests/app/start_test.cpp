// The real program started without a usable display, and asked for help,
// its version or the reports of a journal: one line and a plain exit
// status, never an abort. Then the window system it chooses, on an X
// server and a compositor of the test's own: a normal run there is quiet.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "file_bytes.h"
#include "headless_sway.h"
#include "platform/desktop/linux/wayland/wayland_server.h"
#include "xvfb_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // the exit status; 128 + the signal for a signal
  std::string out;
  std::string err;
};

// A display number that no X server of this machine answers on.
std::string DeadDisplay() {
  for (int n = 900 + getpid() % 50;; ++n) {
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
      return ":" + std::to_string(n);
    }
  }
}

class ProgramStart : public testing::Test {
 protected:
  void SetUp() override {
    // A copy of the program under a name of this test run's own.
    dir = fs::temp_directory_path() / ("tessarin-start-" + std::to_string(getpid()));
    fs::create_directories(dir);
    program = dir / ("tessarin-start-" + std::to_string(getpid()));
    fs::copy_file(TESSARIN_EXE, program, fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program with the environment of the test less anything that
  // names a display or a platform, plus the variables given, which replace
  // the test's own of their names.
  Outcome Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      const std::string name = var.substr(0, var.find('='));
      if (name != "DISPLAY" && name != "QT_QPA_PLATFORM" && name != "WAYLAND_DISPLAY" && name != "XDG_SESSION_TYPE" &&
          name != "TESSARIN_DESKTOP" && name != "SWAYSOCK" && extra.count(name) == 0) {
        env.push_back(var);
      }
    }
    for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) return outcome;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadBytes(dir / "out");
    outcome.err = ReadBytes(dir / "err");
    return outcome;
  }

  std::string Name() const { return program.filename().string(); }

  fs::path dir;
  fs::path program;
};

struct NoDisplayCase {
  const char* name;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  std::string named;  // what the line names besides the DISPLAY variable
};

TEST_F(ProgramStart, WithoutAUsableDisplayOneLineAndStatusOne) {
  const std::string dead = DeadDisplay();
  const NoDisplayCase cases[] = {
      {"no DISPLAY", {}, {}, "переменные WAYLAND_DISPLAY и DISPLAY не заданы"},
      {"a dead DISPLAY", {}, {{"DISPLAY", dead}}, "DISPLAY=\"" + dead + "\""},
      {"a dead -display", {"-display", dead}, {}, dead},
      {"X named by QT_QPA_PLATFORM", {}, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", dead}}, dead},
      {"a platform Qt cannot start", {}, {{"QT_QPA_PLATFORM", "no-such-platform"}}, "платформа Qt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Run(c.args, c.env);
    EXPECT_EQ(o.status, 1) << "not an abort: " << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_TRUE(o.err.starts_with(Name() + ": нет дисплея")) << o.err;
    EXPECT_NE(o.err.find("DISPLAY"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
  }
}

TEST_F(ProgramStart, HelpAndVersionAnswerWithoutADisplay) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("Использование: " + Name() + " [параметры]\n")) << help.out;
  EXPECT_NE(help.out.find("--quit-when-shown"), std::string::npos);

  const Outcome version = Run({"--version"}, {{"DISPLAY", DeadDisplay()}});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(version.out.starts_with("Tessarin ")) << version.out;
}

TEST_F(ProgramStart, BadOptionIsRefusedWithStatusTwoBeforeTheDisplayIsAskedFor) {
  const Outcome o = Run({"--no-such-option"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, Name() + ": неизвестный параметр «--no-such-option»; список параметров: " + Name() + " --help\n");
}

// A journal of a run with a crash, as a run writes it.
const char* const kJournal =
    "{\"ms\":0,\"tick\":0,\"event\":\"start\",\"started\":\"2024-05-17T14:03:09+00:00\",\"seed\":7,"
    "\"drawn_before\":0,\"list\":\"L\",\"minutes\":\"1\",\"delay\":0,\"run_ticks\":60,\"programs\":1,"
    "\"commands\":[\"/opt/crasher <&> Блокнот\"],\"dry_run\":false}\n"
    "{\"ms\":5,\"tick\":1,\"event\":\"launch\",\"slot\":1,\"command\":\"/opt/crasher <&> Блокнот\",\"result\":33,"
    "\"pid\":4242}\n"
    "{\"ms\":900,\"tick\":2,\"event\":\"key\",\"vk\":65,\"name\":\"A\",\"pid\":4242,\"last\":true}\n"
    "{\"ms\":1500,\"tick\":3,\"event\":\"exit\",\"slot\":1,\"command\":\"/opt/crasher <&> Блокнот\",\"handle\":33,"
    "\"pid\":4242,\"signal\":11,\"crash\":true,\"keys\":[65]}\n"
    "{\"ms\":2000,\"tick\":3,\"event\":\"stop\",\"by\":\"menu\"}\n";

struct FromJournalCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string said;                   // what stderr says; empty: nothing
  std::vector<std::string> written;   // the reports made
};

// The reports of a journal are made without a display, and without a Qt
// platform that could start: no window and no application object. What
// goes wrong has the statuses a run has; a journal that holds no run is
// told in one line, as one that cannot be read, and nothing is written.
TEST_F(ProgramStart, ReportsFromAJournalNeedNoDisplayNorQt) {
  WriteBytes(dir / "J", kJournal);
  WriteBytes(dir / "J2", kJournal);
  WriteBytes(dir / "bad", std::string(kJournal) + "not an event\n");
  WriteBytes(dir / "empty", "");
  WriteBytes(dir / "blank", "\n \r\n\n");
  // A journal's lines after its start, as a file cut short at the front would hold them.
  const std::string journal = kJournal;
  WriteBytes(dir / "no-start", journal.substr(journal.find('\n') + 1));
  WriteBytes(dir / "junk", "PK\x03\x04 not a journal\n[1,2]\n");
  ASSERT_EQ(mkfifo((dir / "j.fifo").c_str(), 0644), 0);  // no one reads it: a write fails at once
  const FromJournalCase cases[] = {
      {"both reports", {"--from-journal", "J", "--junit", "j.xml", "--html", "r.html"}, 0, "", {"j.xml", "r.html"}},
      {"a line that is no event", {"--from-journal", "bad", "--html", "r.html"}, 0,
       "в журнале «bad» строк, которые не события: 1 (строка 6: ", {"r.html"}},
      {"no journal", {"--from-journal", "missing.jsonl", "--html", "r.html"}, 1,
       "журнал «missing.jsonl» не прочитан: ", {}},
      {"a report that cannot be written", {"--from-journal", "J", "--junit", "j.fifo", "--html", "r.html"}, 4,
       "отчет JUnit не сохранен: Cannot create file j.fifo", {"r.html"}},
      {"a report in a folder not there", {"--from-journal", "J", "--junit", "nodir/j.xml", "--html", "r.html"}, 2,
       "параметр «--junit nodir/j.xml» называет файл в каталоге, которого нет", {}},
      {"an empty journal", {"--from-journal", "empty", "--junit", "j.xml", "--html", "r.html"}, 1,
       "в журнале «empty» нет ни одной работы: он пуст\n", {}},
      {"a journal of blank lines", {"--from-journal", "blank", "--html", "r.html"}, 1,
       "в журнале «blank» нет ни одной работы: он пуст\n", {}},
      {"a journal without a start", {"--from-journal", "no-start", "--junit", "j.xml"}, 1,
       "в журнале «no-start» нет ни одной работы: нет события «start»\n", {}},
      {"a journal of junk", {"--from-journal", "junk", "--junit", "j.xml", "--html", "r.html"}, 1,
       "в журнале «junk» нет ни одной работы: нет события «start», строк, которые не события: 2\n", {}},
      {"a run's option", {"--from-journal", "J", "--html", "r.html", "--start"}, 2,
       "«--start» не сочетается с «--from-journal»", {}},
      // Many journals: one that cannot be read stops the merge; one of no
      // run is named and passed over; lines that are no events are named
      // by their journal.
      {"many journals", {"--from-journal", "J", "J2", "--junit", "j.xml", "--from-journal", "bad"}, 0,
       "в журнале «bad» строк, которые не события: 1 («bad», строка 6: ", {"j.xml"}},
      {"one journal among many not there", {"--from-journal", "J", "missing.jsonl", "J2", "--junit", "j.xml"}, 1,
       "журнал «missing.jsonl» не прочитан: ", {}},
      {"a journal of no run among many", {"--from-journal", "J", "empty", "--junit", "j.xml"}, 0,
       "в журнале «empty» нет ни одной работы: он пуст\n", {"j.xml"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "j.xml");
    fs::remove(dir / "r.html");
    const Outcome o = Run(c.args, {{"QT_QPA_PLATFORM", "no-such-platform"}});
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_EQ(o.out, "");
    if (c.said.empty()) {
      EXPECT_EQ(o.err, "");
    } else {
      EXPECT_TRUE(o.err.starts_with(Name() + ": ")) << o.err;
      EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
      if (c.status == 1) {
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << "one line: " << o.err;
      }
    }
    for (const char* report : {"j.xml", "r.html"}) {
      const bool wanted = std::find(c.written.begin(), c.written.end(), report) != c.written.end();
      EXPECT_EQ(fs::exists(dir / report), wanted) << report;
    }
  }
  // Journals of no run at all: each is named, and nothing is written.
  fs::remove(dir / "j.xml");
  const Outcome none = Run({"--from-journal", "empty", "blank", "--junit", "j.xml"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, Name() + ": в журнале «empty» нет ни одной работы: он пуст\n" + Name() +
                          ": в журнале «blank» нет ни одной работы: он пуст\n");
  EXPECT_FALSE(fs::exists(dir / "j.xml"));
  // Two journals, two runs.
  ASSERT_EQ(Run({"--from-journal", "J", "J2", "--junit", "j.xml"}).status, 0);
  const std::string merged = ReadBytes(dir / "j.xml");
  std::size_t suites = 0;
  for (auto at = merged.find("<testsuite "); at != std::string::npos; at = merged.find("<testsuite ", at + 1)) ++suites;
  EXPECT_EQ(suites, 2u) << merged;
  ASSERT_EQ(Run({"--from-journal", "J", "--junit", "j.xml", "--html", "r.html"}).status, 0);
  EXPECT_NE(ReadBytes(dir / "r.html").find("/opt/crasher &lt;&amp;&gt; Блокнот"), std::string::npos);
  const std::string junit = ReadBytes(dir / "j.xml");
  EXPECT_NE(junit.find("<testcase name=\"/opt/crasher &lt;&amp;&gt; Блокнот\""), std::string::npos) << junit;
  EXPECT_NE(junit.find("<failure message=\"сигнал 11 (SIGSEGV)\""), std::string::npos) << junit;
}

TEST_F(ProgramStart, OffscreenPlatformNeedsNoDisplay) {
  EXPECT_EQ(Run({"-platform", "offscreen", "--quit-when-shown"}).status, 0);
  EXPECT_EQ(Run({"--quit-when-shown"}, {{"QT_QPA_PLATFORM", "offscreen"}}).status, 0);
}

// The desktop with no display says once what it cannot do.
TEST_F(ProgramStart, WithoutADisplayTheDesktopSaysOnceThatKeysGoNowhere) {
  const Outcome o = Run({"-platform", "offscreen", "--quit-when-shown"});
  EXPECT_EQ(o.status, 0);
  const std::string line = Name() + ": нет дисплея: клавиши и указатель никуда не идут";
  const std::size_t at = o.err.find(line);
  EXPECT_NE(at, std::string::npos) << o.err;
  EXPECT_EQ(o.err.find(line, at + 1), std::string::npos) << "once: " << o.err;
}

struct KindCase {
  const char* name;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;  // DISPLAY names the test's X server unless given here
  std::string said;  // what the one line says; empty: a quiet run
};

// The window and the desktop are on one window system, the one chosen;
// Qt is never left to guess another. A run on X says nothing on stderr,
// whatever a Wayland session beside it says; a compositor that does not
// answer, or a kind asked for whose display is not there, is one line and
// status 1.
TEST_F(ProgramStart, TheChosenKindIsWhereTheWindowGoesAndANormalRunIsQuiet) {
  XvfbServer x;
  const std::string deadCompositor = (dir / "no-compositor").string();
  const KindCase cases[] = {
      {"X alone", {}, {}, ""},
      {"a Wayland session named beside X alone", {}, {{"XDG_SESSION_TYPE", "wayland"}}, ""},
      {"an X session beside a compositor", {}, {{"WAYLAND_DISPLAY", deadCompositor}, {"XDG_SESSION_TYPE", "x11"}}, ""},
      {"--desktop x11 beside a compositor", {"--desktop", "x11"},
       {{"WAYLAND_DISPLAY", deadCompositor}, {"XDG_SESSION_TYPE", "wayland"}}, ""},
      {"TESSARIN_DESKTOP beside a compositor", {},
       {{"WAYLAND_DISPLAY", deadCompositor}, {"TESSARIN_DESKTOP", "x11"}}, ""},
      {"-display beside a compositor", {"-display", x.Display()},
       {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", deadCompositor}}, ""},
      {"Qt's platform named xcb", {}, {{"QT_QPA_PLATFORM", "xcb"}}, ""},
      {"a compositor named that does not answer", {}, {{"WAYLAND_DISPLAY", deadCompositor}},
       "нет дисплея: композитор Wayland WAYLAND_DISPLAY=\"" + deadCompositor + "\" не отвечает"},
      {"a Wayland session whose compositor does not answer", {},
       {{"WAYLAND_DISPLAY", deadCompositor}, {"XDG_SESSION_TYPE", "wayland"}}, "композитор Wayland"},
      {"--desktop wayland without a compositor", {"--desktop", "wayland"}, {},
       "нет дисплея: переменная WAYLAND_DISPLAY не задана"},
      {"a compositor named by its name without a runtime folder", {},
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", ""}}, "XDG_RUNTIME_DIR не задана"},
      {"TESSARIN_DESKTOP of no kind", {}, {{"TESSARIN_DESKTOP", "mir"}}, "TESSARIN_DESKTOP=\"mir\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> env{{"DISPLAY", x.Display()}};
    for (const auto& [name, value] : c.env) env[name] = value;
    if (env["DISPLAY"].empty()) env.erase("DISPLAY");
    std::vector<std::string> args = c.args;
    args.push_back("--quit-when-shown");
    const Outcome o = Run(args, env);
    EXPECT_EQ(o.out, "");
    if (c.said.empty()) {
      EXPECT_EQ(o.status, 0) << o.err;
      EXPECT_EQ(o.err, "") << "a normal run says nothing";
    } else {
      EXPECT_EQ(o.status, 1) << o.err;
      EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << "one line: " << o.err;
      EXPECT_TRUE(o.err.starts_with(Name() + ": ")) << o.err;
      EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    }
  }
}

// A desktop kind that is not one is refused as any bad option is.
TEST_F(ProgramStart, ADesktopOfNoKindIsABadOption) {
  const Outcome o = Run({"--desktop", "mir"});
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, Name() + ": параметр «--desktop»: «mir»: не x11 и не wayland; список параметров: " + Name() +
                       " --help\n");
}

// Under a compositor: the program runs when the Wayland kind's server can
// be opened, quietly; where it cannot (a compositor that takes no keys from
// an ordinary client), the one line that the opening gives, status 1, and
// no window.
TEST_F(ProgramStart, OnACompositorTheRunIsQuietOrOneLineWhereNoKeysCanBeHad) {
  HeadlessSway sway;
  bool opens = false;
  std::string problem;
  {
    const desktop::linux_impl::WaylandOpening opening = desktop::linux_impl::OpenWaylandServer();
    opens = opening.server != nullptr;
    problem = opening.problem;
  }
  const std::map<std::string, std::string> env{{"WAYLAND_DISPLAY", sway.WaylandDisplay()},
                                               {"SWAYSOCK", sway.SwaySock()}};
  for (const auto& extra : std::vector<std::map<std::string, std::string>>{{}, {{"XDG_SESSION_TYPE", "wayland"}}}) {
    auto all = env;
    all.insert(extra.begin(), extra.end());
    SCOPED_TRACE(all.size());
    const Outcome o = Run({"--quit-when-shown"}, all);
    EXPECT_EQ(o.out, "");
    if (opens) {
      EXPECT_EQ(o.status, 0) << o.err;
      EXPECT_EQ(o.err, "");
    } else {
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.err, Name() + ": " + problem + "\n");
    }
  }
}

}  // namespace
