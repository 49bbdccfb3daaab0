// The whole snapshot walk of a kill by name that matches nothing, over a
// process table with at least 2,000 extra processes, side by side with
// `pgrep -x` of the same name and with a bare loop that only reads each
// process's executable link. Targets: at most 0.15 x pgrep and at most
// 1.5 x the bare loop. Beside them, the look at one launch's session that a
// stop makes (every process's stat read for its session): at most 2 x the
// bare loop. And the look for processes that bear a run's mark, which a
// stop makes once for each slot and once for the whole run: every
// process's environment is read from its memory, at most 2.5 x the bare
// loop.
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "main/desktop/terminate_by_image_name.h"
#include "platform/desktop/linux/linux_desktop.h"
#include "platform/desktop/linux/marked_processes.h"
#include "platform/desktop/linux/process_table.h"
#include "ratio_reporter.h"

extern char** environ;

namespace {

constexpr const char* kName = "nosuchprogxyz";  // within pgrep's 15 characters

void BM_SnapshotWalk(benchmark::State& state) {
  desktop::LinuxDesktop desk;
  for (auto _ : state) TerminateByImageName(desk, kName);
}
BENCHMARK(BM_SnapshotWalk)->Unit(benchmark::kMillisecond);

// A launch's session: one program in a session of its own.
void BM_SessionScan(benchmark::State& state) {
  const pid_t leader = fork();
  if (leader == 0) {
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    pause();
    _exit(0);
  }
  while (getsid(leader) != leader) usleep(1000);
  for (auto _ : state) benchmark::DoNotOptimize(desktop::linux_impl::LiveSessionMembers(leader));
  kill(leader, SIGKILL);
  waitpid(leader, nullptr, 0);
}
BENCHMARK(BM_SessionScan)->Unit(benchmark::kMillisecond);

// The end of a run's leftovers, when nothing bears its mark: every
// process's environment read for the mark, as each stop does.
void BM_MarkedSweep(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(desktop::linux_impl::EndMarkedProcesses(
        [](std::string_view mark, std::optional<std::string_view>) { return mark == "no-such-run"; }));
  }
}
BENCHMARK(BM_MarkedSweep)->Unit(benchmark::kMillisecond);

void BM_BareExeLinkLoop(benchmark::State& state) {
  char link[300], target[4096];
  for (auto _ : state) {
    DIR* proc = opendir("/proc");
    std::size_t count = 0;
    while (dirent* d = readdir(proc)) {
      if (d->d_name[0] < '0' || d->d_name[0] > '9') continue;
      std::snprintf(link, sizeof link, "/proc/%s/exe", d->d_name);
      count += readlink(link, target, sizeof target) > 0;
    }
    closedir(proc);
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_BareExeLinkLoop)->Unit(benchmark::kMillisecond);

void BM_Pgrep(benchmark::State& state) {
  const char* argv[] = {"pgrep", "-x", kName, nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    posix_spawnp(&pid, "pgrep", nullptr, nullptr, const_cast<char**>(argv), environ);
    waitpid(pid, nullptr, 0);
  }
}
BENCHMARK(BM_Pgrep)->Unit(benchmark::kMillisecond);

// Extra processes that only wait; they end with the benchmark.
std::vector<pid_t> StartSleepers(int count) {
  std::vector<pid_t> pids;
  for (int i = 0; i < count; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      pause();
      _exit(0);
    }
    if (pid > 0) pids.push_back(pid);
  }
  return pids;
}

}  // namespace

int main(int argc, char** argv) {
  const auto sleepers = StartSleepers(2000);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter({{"snapshot walk / pgrep -x", "BM_SnapshotWalk", "BM_Pgrep", 0.15},
                          {"snapshot walk / bare exe-link loop", "BM_SnapshotWalk", "BM_BareExeLinkLoop", 1.5},
                          {"session scan / bare exe-link loop", "BM_SessionScan", "BM_BareExeLinkLoop", 0.75},
                          {"marked sweep / bare exe-link loop", "BM_MarkedSweep", "BM_BareExeLinkLoop", 2.5}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  for (pid_t pid : sleepers) kill(pid, SIGKILL);
  for (pid_t pid : sleepers) waitpid(pid, nullptr, 0);
  benchmark::Shutdown();
  return 0;
}
