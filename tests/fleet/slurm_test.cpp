// The Slurm recipe (dist/fleet/slurm/) on a one-node cluster of the test's
// own: submit.sh submits an array of four seeds, each task the real program
// on an X server of its own with no DISPLAY given, and the merge that waits
// for them; the merged JUnit XML is read by junitparser as CI reads it. The
// list holds the crasher and xlogo, and every program, daemon and copy of
// the program has a name of this test run's own. Where Slurm or munge
// cannot run, the test is skipped, saying why.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "file_bytes.h"
#include "proc_scan.h"
#include "report_consumers.h"
#include "saved_environment.h"
#include "slurm_cluster.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;

// Each record of `scontrol show job`: its fields by name.
std::vector<std::map<std::string, std::string>> Records(const std::string& text) {
  std::vector<std::map<std::string, std::string>> records;
  std::istringstream in(text);
  std::map<std::string, std::string> record;
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(' ') == std::string::npos) {
      if (!record.empty()) records.push_back(std::move(record));
      record.clear();
      continue;
    }
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      const auto equals = word.find('=');
      if (equals != std::string::npos) record[word.substr(0, equals)] = word.substr(equals + 1);
    }
  }
  if (!record.empty()) records.push_back(std::move(record));
  return records;
}

class SlurmRecipe : public testing::Test {
 protected:
  void SetUp() override {
    if (const std::string missing = SlurmCluster::Missing(); !missing.empty()) GTEST_SKIP() << missing;
    fs::remove_all(work);
    fs::create_directories(work / "soak" / "tmp");
    fs::copy_file(TESSARIN_EXE, work / exe);
    fs::copy_file(CRASHER_EXE, work / crasher);
    fs::copy_file("/usr/bin/xlogo", work / logo);
  }
  void TearDown() override {
    cluster.reset();
    for (const std::string& name : {exe, crasher, logo}) {
      for (pid_t pid : LiveProcessesNamed(name)) kill(pid, SIGKILL);
    }
    fs::remove_all(work);
  }

  SavedEnvironment saved{{"DISPLAY", "XAUTHORITY", "TMPDIR", "TESSARIN", "SLURM_CONF"}};
  std::string run = std::to_string(getpid());
  fs::path work = fs::temp_directory_path() / ("tessarin-slurm-" + run);
  std::string exe = "tessarin-slurm-" + run;
  std::string crasher = "crasher-" + run;
  std::string logo = "xlogo-" + run;
  std::unique_ptr<SlurmCluster> cluster;
};

TEST_F(SlurmRecipe, FourShardsOfAnArrayAndTheirMergeMakeOneReportOfFourRuns) {
  cluster = std::make_unique<SlurmCluster>(work / "cluster", run);
  ASSERT_EQ(cluster->Problem(), "");
  const fs::path soak = work / "soak";
  WriteBytes(soak / "L", "2\r\n" + (work / crasher).string() + "\r\nAB\r\n\r\n\r\n" + crasher + "\r\n" +
                             (work / logo).string() + "\r\nAB\r\n\r\n\r\n" + logo + "\r\n");
  // The jobs take the submitter's environment: no display, the program's
  // copy, and a temporary folder where the runs' X servers are known.
  unsetenv("DISPLAY");
  unsetenv("XAUTHORITY");
  setenv("TESSARIN", (work / exe).c_str(), 1);
  setenv("TMPDIR", (soak / "tmp").c_str(), 1);

  const std::string submitted =
      cluster->Slurm("cd " + SlurmCluster::Quoted(soak) + " && " + SlurmCluster::Quoted(SLURM_RECIPE_DIR "/submit.sh") +
                     " L 0 4 2>&1");
  std::istringstream ids(submitted);
  std::string array, merge;
  ASSERT_TRUE(ids >> array >> merge) << submitted;
  ASSERT_TRUE(WaitFor([&] { return cluster->Slurm("squeue -h -j " + array + "," + merge + " 2>&1").empty(); }, 180000,
                      250))
      << cluster->Slurm("squeue 2>&1");

  // Each task's status is its run's: 3 where its program crashed, as its
  // own JUnit XML says, else 0.
  const fs::path results = soak / ("results-" + array);
  std::set<std::string> tasks;
  for (const auto& job : Records(cluster->Slurm("scontrol show job " + array + " 2>&1"))) {
    const std::string task = job.count("ArrayTaskId") ? job.at("ArrayTaskId") : "?";
    SCOPED_TRACE("task " + task);
    tasks.insert(task);
    const auto own = report_consumers::JunitAsRead(results / (task + ".xml"));
    ASSERT_TRUE(own.contains("suites")) << own.dump();
    const bool found = own["suites"][0]["failures"].get<int>() + own["suites"][0]["errors"].get<int>() > 0;
    EXPECT_EQ(job.at("ExitCode"), found ? "3:0" : "0:0") << ReadBytes(soak / ("tessarin-" + array + "_" + task + ".out"));
  }
  EXPECT_EQ(tasks, (std::set<std::string>{"0", "1", "2", "3"}));
  const auto merged = Records(cluster->Slurm("scontrol show job " + merge + " 2>&1"));
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].at("ExitCode"), "0:0") << ReadBytes(soak / ("tessarin-merge-" + merge + ".out"));
  EXPECT_EQ(merged[0].at("JobState"), "COMPLETED");

  // The merge, read as CI reads it: four suites, one a task, whose cases
  // are all told apart.
  const auto read = report_consumers::JunitAsRead(results / "fleet.xml");
  ASSERT_TRUE(read.contains("suites")) << read.dump();
  ASSERT_EQ(read["suites"].size(), 4u);
  std::set<std::string> suites;
  std::set<std::pair<std::string, std::string>> cases;
  std::size_t caseCount = 0;
  for (const auto& suite : read["suites"]) {
    suites.insert(suite["name"].get<std::string>());
    for (const auto& c : suite["cases"]) {
      cases.emplace(c["classname"].get<std::string>(), c["name"].get<std::string>());
      ++caseCount;
    }
  }
  EXPECT_EQ(suites.size(), 4u);
  for (const std::string task : {"0", "1", "2", "3"}) {
    EXPECT_TRUE(suites.count("tessarin: slurm-" + array + "_" + task)) << "the label of task " << task;
  }
  EXPECT_EQ(caseCount, 8u) << "two programs a run";
  EXPECT_EQ(cases.size(), caseCount) << "no two cases share a classname and a name";
  EXPECT_TRUE(fs::exists(results / "fleet.html"));
  for (int seed = 0; seed < 4; ++seed) EXPECT_TRUE(fs::exists(results / (std::to_string(seed) + ".html")));

  // Nothing of the runs is left: no server, no folder of its, no program.
  for (const auto& entry : fs::directory_iterator(soak / "tmp")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("tessarin-xvfb-")) << entry.path();
  }
  EXPECT_TRUE(LiveProcessesNamed(exe).empty());
  EXPECT_TRUE(LiveProcessesNamed(logo).empty());

  // And nothing of the cluster once it is shut down.
  const SlurmCluster* shut = cluster.get();
  const std::string conf = shut->Conf().string();
  std::vector<pid_t> left;
  {
    SlurmCluster* going = cluster.release();
    delete going;
  }
  for (pid_t pid : AllProcesses()) {
    const std::string environment = ReadBytes("/proc/" + std::to_string(pid) + "/environ");
    const char state = StateOf(pid);
    if (pid != getpid() && state != 0 && state != 'Z' &&
        environment.find("SLURM_CONF=" + conf + '\0') != std::string::npos) {
      left.push_back(pid);
    }
  }
  EXPECT_TRUE(left.empty()) << left.size() << " processes of the cluster's are left";
  for (const char* daemon : {"munged", "slurmctld", "slurmd"}) {
    EXPECT_TRUE(LiveProcessesNamed(std::string(daemon) + "-" + run).empty()) << daemon;
  }
}

}  // namespace
