// What the Linux desktop tells of a launched program once it has ended, and
// a pause that another thread cuts short.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "file_bytes.h"
#include "platform/desktop/linux/linux_desktop.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;
using desktop::LinuxDesktop;
using Clock = std::chrono::steady_clock;

// Each test gets a directory and a desktop of its own. The directory's name holds the process id,
// so test processes running at the same time do not share scripts.
class LinuxFacts : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // A script of the test's own, named uniquely.
  std::string Script(const std::string& stem, const std::string& body) {
    const fs::path path = dir / (stem + "-" + std::to_string(getpid()));
    WriteBytes(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  }
  // Waits until the launch is known and has ended, then reads its facts anew. If the wait runs
  // out, the test is marked failed but goes on with whatever facts there are, or with default
  // ones.
  desktop::LaunchFacts EndedFacts(std::uint32_t launched) {
    EXPECT_TRUE(WaitFor([&] { return desk.FactsOf(launched) && desk.FactsOf(launched)->ended; }));
    return desk.FactsOf(launched).value_or(desktop::LaunchFacts{});
  }

  fs::path dir = fs::temp_directory_path() / ("tessarin-facts-" + std::to_string(getpid()));
  LinuxDesktop desk;
};

TEST_F(LinuxFacts, HowAProgramEndedAndWhetherTheRunEndedIt) {
  // The shell sends the signal to itself ($$ is its own process id), so it dies by SIGSEGV instead
  // of exiting with a code.
  const auto crashed = desk.Launch(Script("segv", "kill -SEGV $$\n"));
  const auto failed = desk.Launch(Script("fail", "exit 3\n"));
  const fs::path sleeper = dir / ("sleeper-" + std::to_string(getpid()));
  fs::copy_file("/bin/sleep", sleeper);
  // With exec the sleeper takes over the shell's process, so the launched process is the sleeper
  // itself and no child outlives it.
  const auto stopped = desk.Launch(Script("long", "exec '" + sleeper.string() + "' 30\n"));
  ASSERT_GT(crashed, 32u);
  ASSERT_GT(stopped, 32u);

  const auto c = EndedFacts(crashed);
  EXPECT_TRUE(c.signaled);
  // The code is the signal's number when signaled is set, and the exit status otherwise, as with
  // the 3 below.
  EXPECT_EQ(c.code, SIGSEGV);
  EXPECT_FALSE(c.stoppedByRun);
  EXPECT_GT(c.processId, 0u);
  const auto f = EndedFacts(failed);
  EXPECT_FALSE(f.signaled);
  EXPECT_EQ(f.code, 3);

  const auto running = desk.FactsOf(stopped);
  ASSERT_TRUE(running);
  EXPECT_FALSE(running->ended);
  desk.CloseRequest(stopped);
  desk.EndLaunch(stopped);
  const auto s = EndedFacts(stopped);
  EXPECT_TRUE(s.stoppedByRun);
  EXPECT_TRUE(s.signaled);

  EXPECT_FALSE(desk.FactsOf(12345678)) << "a number never given";
  EXPECT_FALSE(desk.FactsOf(2)) << "a failure code names no program";
}

TEST_F(LinuxFacts, APauseCutShortEndsAtOnceAndSoDoesEveryPauseUntilPausesAreAllowedAgain) {
  const auto began = Clock::now();
  std::thread pausing([&] { desk.Pause(20000); });
  // Gives the thread time to enter its pause. Should the cut come first, the pause still ends
  // early, since the cut stays in force.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  desk.CutPausesShort(true);
  pausing.join();
  // Half of the 20 seconds asked for: a slow machine passes, a full pause does not.
  EXPECT_LT(Clock::now() - began, std::chrono::seconds(10));

  const auto cut = Clock::now();
  desk.Pause(20000);
  EXPECT_LT(Clock::now() - cut, std::chrono::seconds(10));

  desk.CutPausesShort(false);
  const auto whole = Clock::now();
  desk.Pause(300);
  EXPECT_GE(Clock::now() - whole, std::chrono::milliseconds(300));
}

}  // namespace
