// Whose processes the kill by name reaches on Linux: the desktop's own
// launches, and the user's programs started after the first run began; never
// one started before, nor one that another desktop launched. A launch named
// with the kill is chosen before the others. Real processes, each a copy of
// a program that only waits, under a name of this test run's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "child_process.h"
#include "main/desktop/terminate_by_image_name.h"
#include "platform/desktop/linux/linux_desktop.h"
#include "platform/desktop/linux/process_table.h"
#include "proc_scan.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;
using desktop::LinuxDesktop;

bool Alive(pid_t pid) { return StateOf(pid) != 0 && StateOf(pid) != 'Z'; }

// Where a process of a case comes from.
enum class Origin {
  OperatorBeforeRun,  // started by hand before the first run began
  OperatorAfterRun,   // started by hand after it began: no mark
  OtherInstance,      // launched by another desktop
  Launch1,            // launched by this desktop: a slot's program
  Launch2,            // a second slot's program of the same image
};

struct ClaimCase {
  friend void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<Origin> started;       // in this order; the first run begins after the operator's earlier ones
  std::optional<Origin> launchGiven;  // the slot's launch that the kill names
  int kills;                          // calls of the kill by name
  std::set<Origin> killed;            // the rest survive
};

// Two desktops, as two instances of the simulator on one display would have.
class TwoDesktops : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir);
    fs::copy_file(IDLER_EXE, program);
  }
  void TearDown() override {
    for (pid_t pid : byHand) kill(pid, SIGKILL);
    for (pid_t pid : byHand) waitpid(pid, nullptr, 0);
    for (auto launched : ownLaunches) desk.EndLaunch(launched);
    for (auto launched : otherLaunches) other.EndLaunch(launched);
    fs::remove_all(dir);
  }

  // Each has become the program, its environment in place, not the copy
  // of the test still on its way.
  bool Started(const std::map<Origin, pid_t>& pids) const {
    if (LiveProcessesNamed(name).size() != pids.size()) return false;
    for (const auto& [origin, pid] : pids) {
      if (!desktop::linux_impl::EnvironmentVariableOf(pid, "PATH").value) return false;
    }
    return true;
  }

  pid_t Start(Origin origin) {
    switch (origin) {
      case Origin::OperatorBeforeRun:
      case Origin::OperatorAfterRun: {
        const pid_t pid = StartInOwnSession(program.string());
        byHand.push_back(pid);
        return pid;
      }
      case Origin::OtherInstance: {
        const auto launched = other.Launch(program.string());
        otherLaunches.push_back(launched);
        return other.LaunchOf(launched)->pid;
      }
      default: {
        const auto launched = desk.Launch(program.string());
        ownLaunches.push_back(launched);
        launchOf[origin] = launched;
        return desk.LaunchOf(launched)->pid;
      }
    }
  }

  static inline int counter_ = 0;
  std::string run = std::to_string(getpid()) + "-" + std::to_string(counter_++);
  fs::path dir = fs::temp_directory_path() / ("tessarin-claims-" + run);
  std::string name = "idler-" + run;
  fs::path program = dir / name;
  LinuxDesktop desk;
  LinuxDesktop other;
  std::vector<pid_t> byHand;
  std::vector<std::uint32_t> ownLaunches, otherLaunches;
  std::map<Origin, std::uint32_t> launchOf;
};

class KillClaims : public TwoDesktops, public testing::WithParamInterface<ClaimCase> {};

TEST_P(KillClaims, ReachOnlyTheRunsProcesses) {
  const ClaimCase& c = GetParam();
  // The system counts a process's start in ticks of 10 ms: the first run
  // begins clear of the starts before and after it.
  const auto tick = std::chrono::milliseconds(30);
  std::map<Origin, pid_t> pids;
  bool runBegun = false;
  for (Origin origin : c.started) {
    if (origin != Origin::OperatorBeforeRun && !runBegun) {
      std::this_thread::sleep_for(tick);
      desk.RunBegins();
      other.RunBegins();
      runBegun = true;
      std::this_thread::sleep_for(tick);
    }
    pids[origin] = Start(origin);
    ASSERT_GT(pids[origin], 0);
  }
  ASSERT_TRUE(WaitFor([&] { return Started(pids); }));

  // A killed process is gone only once the system has ended it; each call
  // waits for that (or for a moment when nothing was killed), so that a
  // later call does not find the one before it still there.
  for (int i = 0; i < c.kills; ++i) {
    const std::size_t before = LiveProcessesNamed(name).size();
    TerminateByImageName(desk, name, c.launchGiven ? launchOf[*c.launchGiven] : 0);
    WaitFor([&] { return LiveProcessesNamed(name).size() < before; }, 1000);
  }

  for (const auto& [origin, pid] : pids) {
    if (c.killed.count(origin) != 0) {
      EXPECT_TRUE(WaitFor([&] { return !Alive(pid); })) << "killed: " << static_cast<int>(origin);
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (const auto& [origin, pid] : pids) {
    if (c.killed.count(origin) == 0) {
      EXPECT_TRUE(Alive(pid)) << "survives: " << static_cast<int>(origin);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KillClaims,
    testing::Values(
        ClaimCase{"ProgramRunningBeforeTheRunSurvivesIt", {Origin::OperatorBeforeRun, Origin::Launch1}, std::nullopt, 2,
                  {Origin::Launch1}},
        ClaimCase{"SlotOnesStopKillsSlotOnesProgram", {Origin::Launch1, Origin::Launch2}, Origin::Launch1, 1,
                  {Origin::Launch1}},
        ClaimCase{"SlotTwosStopKillsSlotTwosProgram", {Origin::Launch1, Origin::Launch2}, Origin::Launch2, 1,
                  {Origin::Launch2}},
        ClaimCase{"AnotherInstancesProgramSurvives", {Origin::OtherInstance, Origin::Launch1}, std::nullopt, 2,
                  {Origin::Launch1}},
        ClaimCase{"AnotherInstancesProgramSurvivesAloneToo", {Origin::OtherInstance}, std::nullopt, 1, {}},
        ClaimCase{"OperatorsProgramStartedAfterTheRunBeganIsKilled", {Origin::OperatorAfterRun}, std::nullopt, 1,
                  {Origin::OperatorAfterRun}},
        ClaimCase{"EveryOneOfTheRunsAndNoOtherWithEnoughCalls",
                  {Origin::OperatorBeforeRun, Origin::OtherInstance, Origin::Launch1, Origin::OperatorAfterRun},
                  std::nullopt, 3, {Origin::Launch1, Origin::OperatorAfterRun}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoDesktops, EachInstanceKillsItsOwnProgramsByName) {
  desk.RunBegins();
  other.RunBegins();
  const pid_t mine = Start(Origin::Launch1);
  const pid_t theirs = Start(Origin::OtherInstance);
  ASSERT_TRUE(WaitFor([&] { return Started({{Origin::Launch1, mine}, {Origin::OtherInstance, theirs}}); }));
  TerminateByImageName(other, name);
  EXPECT_TRUE(WaitFor([&] { return !Alive(theirs); }));
  EXPECT_TRUE(Alive(mine));
  TerminateByImageName(desk, name);
  EXPECT_TRUE(WaitFor([&] { return !Alive(mine); }));
}

// What the marks are made of: the launched program's environment names its
// desktop, in place of any mark the simulator itself was started with.
TEST_F(TwoDesktops, LaunchedProgramsCarryTheirDesktopsMarkOnly) {
  EXPECT_NE(desk.Mark(), other.Mark());
  setenv(LinuxDesktop::kMarkVariable, "inherited", 1);
  const pid_t mine = Start(Origin::Launch1);
  unsetenv(LinuxDesktop::kMarkVariable);
  ASSERT_TRUE(WaitFor([&] { return Started({{Origin::Launch1, mine}}); }));
  const auto mark = desktop::linux_impl::EnvironmentVariableOf(mine, LinuxDesktop::kMarkVariable);
  EXPECT_TRUE(mark.readable);
  EXPECT_EQ(mark.value, desk.Mark());
  EXPECT_FALSE(desktop::linux_impl::EnvironmentVariableOf(getpid(), "TESSARIN_NO_SUCH_VARIABLE").value);
}

}  // namespace
