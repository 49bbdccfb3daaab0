// Eight real runs at once on one host, seeds 1 to 8, a minute each, each
// on an X server of its own; the odd seeds' lists hold a program that
// crashes. Their journals merged by --from-journal into one JUnit XML, read
// by junitparser and keyed as GitLab keys the cases of a job: every run a
// suite of its own, every case kept, one result a failed case; a journal
// cut off mid-run, and a run missing from --expect-runs, are errors, in the
// JUnit XML and on the HTML's fleet page, which headless Chromium shows.
// Every program is copied under a name of this test run's own, each run's
// under names of its seed's own, since a run kills its programs by name.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_bytes.h"
#include "proc_scan.h"
#include "report_consumers.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kRuns = 8;

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

// A run under way: its X server and the program.
struct Shard {
  int seed = 0;
  std::unique_ptr<ChildProcess> app;
};

// The cases of every suite as GitLab keeps them: its parser puts the cases
// of all the testsuites of all of a job's reports into one suite of the job
// (Gitlab::Ci::Parsers::Test::Junit#all_cases), there each case under its
// status (failed for a <failure>, else error for an <error>, else skipped,
// else success) and its key, "<classname>_<name>" with each character but
// an ASCII letter or digit made '-' (Gitlab::Ci::Reports::TestCase#key); a
// case of a key already there takes its place (TestSuite#add_test_case).
std::size_t CasesGitLabKeeps(const json& read) {
  std::map<std::string, std::set<std::string>> byStatus;
  for (const auto& suite : read["suites"]) {
    for (const auto& c : suite["cases"]) {
      std::set<std::string> kinds;
      for (const auto& r : c["results"]) kinds.insert(r["kind"].get<std::string>());
      const std::string status = kinds.count("failure")   ? "failed"
                                 : kinds.count("error")   ? "error"
                                 : kinds.count("skipped") ? "skipped"
                                                          : "success";
      std::string key = c["classname"].get<std::string>() + "_" + c["name"].get<std::string>();
      for (char& ch : key) {
        const bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!kept) ch = '-';
      }
      byStatus[status].insert(key);
    }
  }
  std::size_t kept = 0;
  for (const auto& [status, keys] : byStatus) kept += keys.size();
  return kept;
}

std::size_t CaseCount(const json& read) {
  std::size_t n = 0;
  for (const auto& suite : read["suites"]) n += suite["cases"].size();
  return n;
}

// The journal's events, each line that is one.
std::vector<json> Events(const std::string& text) {
  std::vector<json> events;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    json event = json::parse(line, nullptr, false);
    if (!event.is_discarded()) events.push_back(event);
  }
  return events;
}

const json* SuiteNamed(const json& read, const std::string& name) {
  for (const auto& suite : read["suites"]) {
    if (suite["name"] == name) return &suite;
  }
  return nullptr;
}

class FleetMerge : public testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(work);
    fs::create_directories(work);
    exe = work / ("tessarin-fleet-" + run);
    fs::copy_file(TESSARIN_EXE, exe);
  }
  void TearDown() override {
    // The programs before their servers, the servers last first, as they set DISPLAY.
    for (Shard& shard : shards) shard.app.reset();
    while (!shards.empty()) shards.pop_back();
    for (const std::string& name : names) {
      for (pid_t pid : LiveProcessesNamed(name)) kill(pid, SIGKILL);
    }
    fs::remove_all(work);
  }

  // A copy of a program under a name of this test run's and this seed's
  // own, the seed first, so that no two runs' names share their first 15
  // characters either (a process's name as the kernel keeps it).
  std::string Own(const fs::path& program, const std::string& stem, int seed) {
    const std::string name = stem + std::to_string(seed) + "-" + run;
    fs::copy_file(program, work / name);
    names.push_back(name);
    return name;
  }
  // The seed's list: the program that crashes (odd seeds) or xclock, and xlogo.
  fs::path List(int seed) {
    const std::vector<std::string> programs = {
        seed % 2 == 1 ? Own(CRASHER_EXE, "crasher", seed) : Own("/usr/bin/xclock", "xclock", seed),
        Own("/usr/bin/xlogo", "xlogo", seed)};
    std::string out = std::to_string(programs.size()) + "\r\n";
    for (const auto& n : programs) out += (work / n).string() + "\r\nAB\r\n\r\n\r\n" + n + "\r\n";
    const fs::path list = work / ("L" + std::to_string(seed));
    WriteBytes(list, out);
    return list;
  }
  fs::path Journal(int seed) const { return work / ("J" + std::to_string(seed)); }

  // The one place a run of the fleet is started: with no display of the
  // host's, on an X server of its own (--xvfb), its seed, its list, its
  // journal.
  Shard StartShard(int seed) {
    Shard shard;
    shard.seed = seed;
    const std::string s = std::to_string(seed);
    shard.app = std::make_unique<ChildProcess>(
        "/usr/bin/env",
        std::vector<std::string>{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "XAUTHORITY", "TMPDIR=" + work.string(),
                                 exe.string(), "--xvfb", "--list", List(seed).string(),
                                 "--minutes", "1", "--delay", "0", "--start", "--quit-at-end", "--seed", s,
                                 "--journal", Journal(seed).string()},
        work, work / ("err" + s));
    return shard;
  }

  // The reports merged from the journals by the real program: its status,
  // and the JUnit XML as junitparser reads it.
  std::pair<int, json> Merge(const std::vector<std::string>& arguments, const std::string& name) {
    std::vector<std::string> args = arguments;
    const fs::path xml = work / (name + ".xml");
    args.insert(args.end(), {"--junit", xml.string()});
    ChildProcess merge(exe, args, work, work / (name + ".err"));
    const int status = merge.WaitExit(60000).value_or(-1);
    return {status, fs::exists(xml) ? report_consumers::JunitAsRead(xml) : json{{"error", "no report"}}};
  }

  static inline int counter_ = 0;
  std::string run = std::to_string(getpid()) + "-" + std::to_string(counter_++);
  fs::path work = fs::temp_directory_path() / ("tessarin-fleet-merge-" + run);
  fs::path exe;
  std::vector<std::string> names;
  std::vector<Shard> shards;
};

TEST_F(FleetMerge, EightRunsAtOnceMergeIntoSuitesThatStayApartAndACutOffOrMissingRunIsAnError) {
  for (int seed = 1; seed <= kRuns; ++seed) shards.push_back(StartShard(seed));
  for (Shard& shard : shards) {
    const std::string s = std::to_string(shard.seed);
    const auto status = shard.app->WaitExit(150000);
    ASSERT_TRUE(status) << "seed " << s << " still runs";
    EXPECT_EQ(*status, shard.seed % 2 == 1 ? 3 : 0)
        << "seed " << s << ": a crash is a finding, and no run fails for its display: " << ReadBytes(work / ("err" + s));
  }

  // The journals, as several arguments after one --from-journal.
  std::vector<std::string> all = {"--from-journal"};
  for (int seed = 1; seed <= kRuns; ++seed) all.push_back(Journal(seed).string());
  const auto [status, read] = Merge(all, "merged");
  ASSERT_EQ(status, 0) << ReadBytes(work / "merged.err");
  ASSERT_FALSE(read.contains("error")) << read["error"];
  ASSERT_EQ(read["suites"].size(), static_cast<std::size_t>(kRuns));

  const std::string host = HostName();
  std::set<std::pair<std::string, std::string>> pairs;
  for (int seed = 1; seed <= kRuns; ++seed) {
    const std::string label = host + "-seed" + std::to_string(seed);
    SCOPED_TRACE(label);
    const json* suite = SuiteNamed(read, "tessarin: " + label);
    ASSERT_TRUE(suite) << "each run's suite named by its label";
    EXPECT_EQ((*suite)["errors"], 0) << "each run ended";
    ASSERT_EQ((*suite)["cases"].size(), 2u);
    int failed = 0;
    for (const auto& c : (*suite)["cases"]) {
      pairs.emplace(c["classname"], c["name"]);
      EXPECT_EQ(c["classname"].get<std::string>().rfind("tessarin.", 0), 0u);
      EXPECT_LE(c["results"].size(), 1u) << c["name"] << ": one result a case";
      if (!c["results"].empty() && c["results"][0]["kind"] == "failure") ++failed;
    }
    EXPECT_EQ((*suite)["failures"], failed);
    if (seed % 2 == 0) {
      EXPECT_EQ(failed, 0);
      continue;
    }
    // The crasher's one failure lists each of its crashes.
    const json& crasher = (*suite)["cases"][0];
    ASSERT_EQ(crasher["results"].size(), 1u);
    EXPECT_EQ(crasher["results"][0]["type"], "crash");
    EXPECT_EQ(crasher["results"][0]["message"], "сигнал 11 (SIGSEGV)");
    std::size_t crashes = 0;
    for (const json& e : Events(ReadBytes(Journal(seed)))) {
      if (e["event"] == "exit" && e.value("slot", 0) == 1 && e.value("crash", false)) ++crashes;
    }
    EXPECT_GE(crashes, 1u);
    EXPECT_EQ(report_consumers::Occurrences(crasher["results"][0]["text"], "сигнал 11 (SIGSEGV): время "), crashes)
        << crasher["results"][0]["text"];
  }
  EXPECT_EQ(pairs.size(), CaseCount(read)) << "every (classname, name) pair unique";
  EXPECT_EQ(CasesGitLabKeeps(read), CaseCount(read)) << "GitLab's keying keeps every case";

  // Run 3 cut off mid-run, as a shard killed by a time-out leaves its
  // journal (a line cut short in the middle, too), and a ninth run that
  // never came: the journals as a repeated --from-journal.
  const std::string whole = ReadBytes(Journal(3));
  const std::string cut = whole.substr(0, whole.size() / 2);
  WriteBytes(work / "J3cut", cut);
  std::int64_t lastTick = 0;
  for (const json& e : Events(cut)) lastTick = std::max<std::int64_t>(lastTick, e.value("tick", 0));
  std::vector<std::string> repeated = {"--from-journal", Journal(1).string(), Journal(2).string(),
                                       "--from-journal", (work / "J3cut").string()};
  for (int seed = 4; seed <= kRuns; ++seed) repeated.insert(repeated.end(), {"--from-journal", Journal(seed).string()});
  repeated.insert(repeated.end(), {"--expect-runs", "9"});
  repeated.insert(repeated.end(), {"--html", (work / "cut.html").string()});
  const auto [cutStatus, cutRead] = Merge(repeated, "cut");
  ASSERT_EQ(cutStatus, 0) << ReadBytes(work / "cut.err");
  ASSERT_FALSE(cutRead.contains("error")) << cutRead["error"];
  ASSERT_EQ(cutRead["suites"].size(), 9u);
  EXPECT_EQ(CasesGitLabKeeps(cutRead), CaseCount(cutRead));

  const json* third = SuiteNamed(cutRead, "tessarin: " + host + "-seed3");
  ASSERT_TRUE(third);
  EXPECT_EQ((*third)["errors"], 1) << "the run cut off";
  const json& runCase = (*third)["cases"].back();
  EXPECT_EQ(runCase["name"], "работа");
  EXPECT_EQ(runCase["classname"], "tessarin." + host + "-seed3");
  ASSERT_EQ(runCase["results"].size(), 1u);
  EXPECT_EQ(runCase["results"][0]["kind"], "error");
  EXPECT_EQ(runCase["results"][0]["type"], "cut off");
  EXPECT_NE(runCase["results"][0]["message"].get<std::string>().find("последний такт " + std::to_string(lastTick) + ","),
            std::string::npos)
      << runCase["results"][0]["message"];

  const json* missing = SuiteNamed(cutRead, "tessarin: нет работы 9 из 9");
  ASSERT_TRUE(missing);
  EXPECT_EQ((*missing)["errors"], 1);
  ASSERT_EQ((*missing)["cases"].size(), 1u);
  ASSERT_EQ((*missing)["cases"][0]["results"].size(), 1u);
  EXPECT_EQ((*missing)["cases"][0]["results"][0]["kind"], "error");
  EXPECT_EQ((*missing)["cases"][0]["results"][0]["type"], "missing");

  // The page of the same merge: its fleet page has a row a run, the run cut
  // off and the one missing errors there, the crashes in buckets; and
  // headless Chromium shows it.
  const json page = report_consumers::FleetAsRead(work / "cut.html");
  ASSERT_FALSE(page.contains("error")) << page["error"];
  ASSERT_EQ(page["rows"].size(), 9u);
  for (int place = 1; place <= 9; ++place) {
    const json& row = page["rows"][std::to_string(place)];
    const std::string verdict = row["cells"][3];
    if (place == 3) {
      EXPECT_TRUE(verdict.starts_with("журнал оборван на такте " + std::to_string(lastTick))) << verdict;
    } else if (place == 9) {
      EXPECT_EQ(verdict, "нет журнала: прогон 9 из 9 не прочитан");
    } else {
      EXPECT_EQ(row["cells"][1], host + "-seed" + std::to_string(place));
      EXPECT_EQ(row["class"], json::array({place % 2 == 1 ? "bad" : "good"})) << verdict;
    }
  }
  std::size_t groups = 0;
  for (const auto& bucket : page["buckets"]) {
    if (bucket["kind"] != json::array({"group"})) continue;
    ++groups;
    EXPECT_EQ(bucket["cells"][1], "сигнал 11 (SIGSEGV)");
  }
  EXPECT_EQ(groups, 4u) << "each odd seed's crasher has a name of its own, and so a bucket";
  const std::string dom = report_consumers::BrowserDom(work / "cut.html");
  EXPECT_EQ(report_consumers::Occurrences(dom, "<details class=\"run-fold\">"), 8u) << "each run read, folded";
  const fs::path png = fs::path(TESSARIN_ARTIFACT_DIR) / "fleet-merge.png";
  report_consumers::Screenshot(work / "cut.html", png, 1200);
  EXPECT_EQ(report_consumers::PngSize(png), (std::pair<int, int>{1280, 1200}));
}

}  // namespace
