// The merge of a fleet's journals into one JUnit report and one HTML page,
// as a user runs it: 100 journals of half an hour of sixteen programs, each
// of its own seed and label, with a key and a pointer move a tick and a
// sample of every life once a second, merged by tessarin --from-journal.
// Figures: the merge's time, target at most 10 s, and the peak memory of
// its process, target at most 500 MB.
//   merge_bench [RUNS]     (default 100)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "half_hour_journal.h"
#include "ratio_line.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Merged {
  int status = -1;
  double seconds = 0;
  long peakKib = 0;
};

// The program run to its end: its status, its time and its peak resident size.
Merged Run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto began = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  Merged merged;
  int status = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
    merged.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    merged.peakKib = usage.ru_maxrss;
  }
  merged.seconds = std::chrono::duration<double>(Clock::now() - began).count();
  return merged;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 100;
  char folder[] = "/tmp/tessarin-merge-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const fs::path dir = folder;

  // The journals, one a run, as the fleet's shards leave them.
  std::int64_t lines = 0;
  std::uintmax_t bytes = 0;
  std::vector<std::string> merge = {TESSARIN_EXE};
  for (int run = 1; run <= runs; ++run) {
    HalfHourJournal journal;
    journal.withSamples = true;
    journal.seed = static_cast<std::uint32_t>(run);
    journal.label = "node-seed" + std::to_string(run);
    const fs::path file = dir / ("seed" + std::to_string(run) + ".jsonl");
    {
      std::ofstream one(file, std::ios::binary);
      lines += journal.Write([&](const std::string& line) { one << line << '\n'; });
    }
    bytes += fs::file_size(file);
    merge.push_back("--from-journal");
    merge.push_back(file.string());
  }
  for (const char* report : {"--junit", "merged.xml", "--html", "merged.html"}) {
    merge.push_back(report[0] == '-' ? report : (dir / report).string());
  }
  const Merged merged = Run(merge);
  // Written, and with every run: a section of its own in the page.
  std::size_t sections = 0;
  if (std::ifstream page(dir / "merged.html", std::ios::binary); page) {
    const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    for (auto at = text.find("<details class=\"run-fold\">"); at != std::string::npos;
         at = text.find("<details class=\"run-fold\">", at + 1)) {
      ++sections;
    }
  }
  const bool written = merged.status == 0 && fs::exists(dir / "merged.xml") &&
                       sections == static_cast<std::size_t>(runs);
  std::printf("merge of %d journals of %d min (%lld lines, %.0f MB): %.2f s, peak %.0f MB, status %d; "
              "JUnit %.1f MB, HTML %.1f MB with %zu runs\n",
              runs, HalfHourJournal::kMinutes, static_cast<long long>(lines), static_cast<double>(bytes) / 1e6,
              merged.seconds, static_cast<double>(merged.peakKib) / 1024.0, merged.status,
              written ? static_cast<double>(fs::file_size(dir / "merged.xml")) / 1e6 : 0.0,
              written ? static_cast<double>(fs::file_size(dir / "merged.html")) / 1e6 : 0.0, sections);
  fs::remove_all(dir);
  if (!written) {
    ratio_line::Print("merge of 100 half-hour journals, s / 10 s", 3, 0, "<= 1.00", "MISSED");
    return 1;
  }
  ratio_line::AtMost("merge of 100 half-hour journals, s / 10 s", merged.seconds / 10.0, 1.0);
  ratio_line::AtMost("merge peak memory / 500 MB", static_cast<double>(merged.peakKib) / 1024.0 / 500.0, 1.0);
  return 0;
}
