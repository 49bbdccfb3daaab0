// The program's own X server: its cookie and folder, the number it says,
// the ways it fails to start, its end from the program and from elsewhere;
// against stand-ins for Xvfb (copies of sleep under names of this test
// run's own) and against the real Xvfb.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "platform/desktop/linux/own_x_server.h"
#include "platform/desktop/linux/proc_stat.h"
#include "saved_environment.h"
#include "wait_for.h"

// Last: its macros clash with GoogleTest's names.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using desktop::linux_impl::XServerStart;

class OwnXServerTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(work);
    fs::create_directories(work / "tmp");
    fs::copy_file("/bin/sleep", work / stand);
    setenv("TMPDIR", (work / "tmp").c_str(), 1);
  }
  void TearDown() override {
    for (pid_t pid : started) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, WNOHANG);
    }
    fs::remove_all(work);
  }

  // The folders of servers that are left in the temporary folder.
  std::vector<fs::path> FoldersLeft() const {
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(work / "tmp")) left.push_back(entry.path());
    return left;
  }

  // A stand-in for Xvfb: it writes what it is given on the descriptor, a
  // line on its standard error, and sleeps so many seconds.
  XServerStart StandIn(std::string says, std::string logs, std::string seconds) {
    XServerStart how;
    how.numberWaitMs = 2000;
    how.start = [=, this](const std::vector<std::string>& argv, int kept, const std::string& log, int&) -> pid_t {
      seen = argv;
      authorityAtStart = argv.size() > 9 ? ReadBytes(argv[9]) : "";
      const pid_t child = fork();
      if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const std::string line = logs + "\n";
        if (FILE* err = std::fopen(log.c_str(), "w")) {
          std::fputs(line.c_str(), err);
          std::fclose(err);
        }
        fcntl(kept, F_SETFD, 0);  // held open, as the server holds it
        if (!says.empty()) {
          [[maybe_unused]] const ssize_t n = write(kept, says.data(), says.size());
        }
        execl((work / stand).c_str(), stand.c_str(), seconds.c_str(), nullptr);
        _exit(127);
      }
      started.push_back(child);
      return child;
    };
    return how;
  }

  SavedEnvironment saved{{"TMPDIR", "DISPLAY", "XAUTHORITY"}};
  std::string run = std::to_string(getpid()) + "-" + std::to_string(counter_++);
  fs::path work = fs::temp_directory_path() / ("tessarin-own-x-" + run);
  std::string stand = "xvfbstand-" + run;
  std::vector<pid_t> started;
  std::vector<std::string> seen;
  std::string authorityAtStart;
  static inline int counter_ = 0;
};

TEST_F(OwnXServerTest, WritesItsCookieFirstAndNamesTheNumberTheServerSays) {
  auto opening = desktop::linux_impl::StartOwnXServer(StandIn("77\n", "", "300"));
  ASSERT_TRUE(opening.display) << opening.problem;
  EXPECT_EQ(opening.display->Name(), ":77");
  EXPECT_STREQ(std::getenv("DISPLAY"), ":77");

  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen[0], "Xvfb");
  EXPECT_EQ(seen[1], "-displayfd");
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 3, seen.begin() + 8),
            (std::vector<std::string>{"-screen", "0", "1280x1024x24", "-nolisten", "tcp"}));
  EXPECT_EQ(seen[8], "-auth");
  EXPECT_EQ(seen[10], "-noreset");
  const fs::path authority = seen[9];
  EXPECT_EQ(std::getenv("XAUTHORITY"), authority.string());
  EXPECT_EQ(authority.parent_path().parent_path(), work / "tmp") << "in a folder of its own";

  // One entry for any host and any display: the family 65535, no address,
  // no number, the cookie's name and 16 bytes of it, there before the server.
  const std::string head("\xff\xff\0\0\0\0\0\x12MIT-MAGIC-COOKIE-1\0\x10", 2 + 2 + 2 + 2 + 18 + 2);
  ASSERT_EQ(authorityAtStart.size(), head.size() + 16);
  EXPECT_EQ(authorityAtStart.substr(0, head.size()), head);
  EXPECT_EQ(desktop::linux_impl::AuthorityEntry(authorityAtStart.substr(head.size())), authorityAtStart);
  struct stat folder {}, file {};
  ASSERT_EQ(stat(authority.parent_path().c_str(), &folder), 0);
  ASSERT_EQ(stat(authority.c_str(), &file), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u) << "no other user enters it";
  EXPECT_EQ(file.st_mode & 0777, 0600u);

  const pid_t server = started.at(0);
  opening.display.reset();
  EXPECT_EQ(kill(server, 0), -1) << "ended and waited for";
  EXPECT_TRUE(FoldersLeft().empty());
}

// A server that cannot be had: one line that says why, nothing started
// left running and no folder left.
struct FailureCase {
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* says;
  const char* logs;
  const char* seconds;
  bool found;
  const char* problem;
};

class OwnXServerFailures : public OwnXServerTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(OwnXServerFailures, SayWhyAndLeaveNothing) {
  const FailureCase& c = GetParam();
  XServerStart how = StandIn(c.says, c.logs, c.seconds);
  if (!c.found) {
    how.start = [](const std::vector<std::string>&, int, const std::string&, int& error) -> pid_t {
      error = ENOENT;
      return -1;
    };
  }
  const auto opening = desktop::linux_impl::StartOwnXServer(how);
  EXPECT_FALSE(opening.display);
  EXPECT_EQ(opening.problem, c.problem);
  for (pid_t pid : started) EXPECT_EQ(kill(pid, 0), -1) << "the stand-in is gone";
  EXPECT_TRUE(FoldersLeft().empty());
  EXPECT_EQ(std::getenv("XAUTHORITY"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnXServerFailures,
    testing::Values(
        FailureCase{"NotInstalled", "", "", "0", false,
                    "нет дисплея: --xvfb: Xvfb не запустить: No such file or directory (2)"},
        FailureCase{"EndsWithoutANumber", "", "Fatal server error: no screens", "0", true,
                    "нет дисплея: --xvfb: Xvfb завершился, не назвав номер дисплея (Fatal server error: no screens)"},
        FailureCase{"SaysNoNumberInTime", "", "", "300", true,
                    "нет дисплея: --xvfb: Xvfb не назвал номер дисплея за 2 с"},
        FailureCase{"SaysSomethingElse", "seven\n", "", "300", true,
                    "нет дисплея: --xvfb: Xvfb назвал не номер дисплея, а «seven»"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The real Xvfb: it lets in a client that holds the cookie and no other,
// and the guardian's end of it, from another process, ends it and takes its
// folder.
TEST_F(OwnXServerTest, TheRealServerLetsInOnlyTheCookiesHolderAndEndsFromElsewhere) {
  auto opening = desktop::StartOwnDisplay();
  ASSERT_TRUE(opening.display) << opening.problem;
  const std::string name = opening.display->Name();
  Display* with = XOpenDisplay(name.c_str());
  EXPECT_NE(with, nullptr) << "the cookie's holder";
  if (with) XCloseDisplay(with);
  const std::string authority = std::getenv("XAUTHORITY");
  WriteBytes(work / "none", "");
  setenv("XAUTHORITY", (work / "none").c_str(), 1);
  Display* without = XOpenDisplay(name.c_str());
  EXPECT_EQ(without, nullptr) << "a client without the cookie is refused";
  if (without) XCloseDisplay(without);
  setenv("XAUTHORITY", authority.c_str(), 1);

  const auto end = opening.display->EndFromElsewhere();
  const pid_t elsewhere = fork();
  if (elsewhere == 0) {
    end();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(elsewhere, &status, 0), elsewhere);
  EXPECT_TRUE(FoldersLeft().empty());
  Display* after = XOpenDisplay(name.c_str());
  EXPECT_EQ(after, nullptr) << "the server has ended";
  if (after) XCloseDisplay(after);
  opening.display.reset();  // reaps it
}

}  // namespace
