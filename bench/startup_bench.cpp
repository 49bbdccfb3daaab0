// Start-up time and peak resident memory of `tessarin --quit-when-shown`
// against a minimal Qt 6 window with a menu bar, both under an X server of
// the benchmark's own. Targets: at most 1.2 for each ratio.
//   startup_bench [RUNS]     (default 20 of each, alternating)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ratio_line.h"
#include "xvfb_server.h"

namespace {

struct Sample {
  double seconds;
  long maxRssKb;
};

Sample RunOnce(const char* program, const char* arg) {
  const char* argv[] = {program, arg, nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const int err = posix_spawn(&pid, program, &quiet, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (err != 0) std::exit(2);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s ended with status %d\n", program, status);
    std::exit(2);
  }
  return {seconds, usage.ru_maxrss};
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  XvfbServer x;
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  std::vector<double> appTimes, baseTimes;
  std::vector<long> appRss, baseRss;
  RunOnce(TESSARIN_EXE, "--quit-when-shown");  // warm the caches for both
  RunOnce(MINIMAL_EXE, nullptr);
  for (int i = 0; i < runs; ++i) {
    const Sample app = RunOnce(TESSARIN_EXE, "--quit-when-shown");
    const Sample base = RunOnce(MINIMAL_EXE, nullptr);
    appTimes.push_back(app.seconds);
    baseTimes.push_back(base.seconds);
    appRss.push_back(app.maxRssKb);
    baseRss.push_back(base.maxRssKb);
  }
  const double timeRatio = Median(appTimes) / Median(baseTimes);
  const double rssRatio = static_cast<double>(Median(appRss)) / static_cast<double>(Median(baseRss));
  std::printf("tessarin: %.1f ms, %ld kB peak; minimal Qt window: %.1f ms, %ld kB peak (medians of %d)\n",
              Median(appTimes) * 1000, Median(appRss), Median(baseTimes) * 1000, Median(baseRss), runs);
  ratio_line::AtMost("start-up time / minimal window", timeRatio, 1.2);
  ratio_line::AtMost("peak memory / minimal window", rssRatio, 1.2);
  return 0;
}
