// How long the shrink of a three-key crash takes, against the life it
// shrinks: the program that crashes after Q, W and E (a copy under a name
// of this run's own), on an Xvfb of the benchmark's own, and a journal of
// one life of 300 keys, one a tick (60 s), as a tool edits a run's journal:
// keys of a pool of ten, Q, W and E among them only at keys 100, 200 and
// 299, the crash at the tick after the last. `tessarin --shrink` of it,
// timed from its start to its end, at --speed 1 and at --speed 4, is set
// against the life's own 60 s. Targets: at most 20 times at speed 1, and
// a quarter of that at 4, where the program takes its keys as fast.
//   shrink_bench
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_bytes.h"
#include "ratio_line.h"
#include "xvfb_server.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 300;
constexpr double kTickS = 0.2;

std::string Journal(const fs::path& program) {
  const std::string command = program.string();
  std::string j = R"({"ms":0,"tick":0,"event":"start","seed":1,"minutes":"2","delay":0,"run_ticks":600,"programs":1,"commands":[")" +
                  command + R"("],"hang_after_ms":5000})" "\n";
  j += R"({"ms":200,"tick":1,"event":"launch","slot":1,"command":")" + command + R"(","result":33,"pid":1})" "\n";
  const char* others = "RTYUIOP";
  int tick = 1;
  for (int i = 1; i <= kKeys; ++i, ++tick) {
    char key = others[(i * 7 + i / 3) % 7];
    if (i == 100) key = 'Q';
    if (i == 200) key = 'W';
    if (i == kKeys - 1) key = 'E';
    j += R"({"ms":)" + std::to_string(tick * 200) + R"(,"tick":)" + std::to_string(tick) + R"(,"event":"key","vk":)" +
         std::to_string(static_cast<int>(key)) + R"(,"name":")" + std::string(1, key) + R"(","pid":1,"handle":33,"last":true})" "\n";
  }
  j += R"({"ms":)" + std::to_string(tick * 200) + R"(,"tick":)" + std::to_string(tick) + R"(,"event":"exit","slot":1,"command":")" +
       command + R"(","handle":33,"pid":1,"signal":6,"crash":true,"keys":[]})" "\n";
  j += R"({"ms":120000,"tick":600,"event":"end"})" "\n";
  return j;
}

// The shrink's wall time in seconds, and its replays; a negative time when it failed.
double ShrinkSeconds(const fs::path& dir, const fs::path& exe, const char* speed, int& replays) {
  const auto began = std::chrono::steady_clock::now();
  const std::string journal = std::string("search-") + speed + ".jsonl";
  ChildProcess shrink(exe, {"--shrink", "life.jsonl", "--to", std::string("shrunk-") + speed + ".jsonl", "--journal",
                            journal, "--speed", speed},
                      dir, dir / "err");
  const auto status = shrink.WaitExit(60 * 60 * 1000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  const std::string err = ReadBytes(dir / "err");
  std::printf("shrink at --speed %s: status %d, %.1f s: %s", speed, status.value_or(-1), seconds, err.c_str());
  const std::string search = ReadBytes(dir / journal);
  const std::size_t at = search.rfind("\"replays\":");
  replays = at == std::string::npos ? 0 : std::atoi(search.c_str() + at + 10);
  return status == 0 && err.find(": Q W E\n") != std::string::npos ? seconds : -1;
}

}  // namespace

int main() {
  const std::string tag = std::to_string(getpid());
  const fs::path dir = fs::temp_directory_path() / ("tessarin-shrink-bench-" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path exe = dir / ("tessarin-shrink-bench-" + tag);
  const fs::path program = dir / ("xqwe-bench-" + tag);
  fs::copy_file(TESSARIN_EXE, exe);
  fs::copy_file(XQWE_EXE, program);
  WriteBytes(dir / "life.jsonl", Journal(program));
  bool ok = true;
  {
    XvfbServer x;
    const double life = kKeys * kTickS;
    struct Speed {
      const char* factor;
      double atMost;
    };
    for (const Speed speed : {Speed{"1", 20}, Speed{"4", 5}}) {
      int replays = 0;
      const double seconds = ShrinkSeconds(dir, exe, speed.factor, replays);
      std::printf("  %d replays\n", replays);
      const double ratio = seconds < 0 ? 1e9 : seconds / life;
      const std::string name = std::string("shrink of a 3-key crash / life, speed ") + speed.factor;
      ok = ratio_line::AtMost(name.c_str(), ratio, speed.atMost) && ok;
    }
  }
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
