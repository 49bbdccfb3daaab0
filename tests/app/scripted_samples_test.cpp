// The real program sampling what its programs use, under an X server of the
// test's own: a program that grows its memory and its open descriptors at
// known rates shows them in the journal's samples, in the HTML report's
// drawing and in JUnit's properties, and --limit makes it a failure while
// it lives on.
#include <gtest/gtest.h>
#include <signal.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "report_consumers.h"
#include "scripted_app.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;
namespace rc = report_consumers;

constexpr int kKibPerSecond = 4096;
constexpr int kFdsPerSecond = 4;

// One slot's figures in one sample line.
struct Sampled {
  std::int64_t ms = 0;
  QJsonArray row;
};

std::vector<Sampled> SamplesOfSlot(const std::vector<QJsonObject>& journal, int slot) {
  std::vector<Sampled> out;
  for (const auto& e : EventsNamed(journal, "sample")) {
    for (const auto& row : e["slots"].toArray()) {
      if (row.toArray().at(0).toInt() == slot) out.push_back({e["ms"].toInteger(), row.toArray()});
    }
  }
  return out;
}

// The rise of a column per second between the first sample after the
// program settled and the last one.
double RatePerSecond(const std::vector<Sampled>& samples, int column) {
  const Sampled& first = samples.at(2);
  const Sampled& last = samples.back();
  return static_cast<double>(last.row.at(column).toInteger() - first.row.at(column).toInteger()) * 1000.0 /
         static_cast<double>(last.ms - first.ms);
}

class ScriptedSamples : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    setenv("GROWER_KIB_PER_S", std::to_string(kKibPerSecond).c_str(), 1);
    setenv("GROWER_FDS_PER_S", std::to_string(kFdsPerSecond).c_str(), 1);
    grower = Copy(GROWER_EXE, "grower");
    WriteList({grower});
  }
  void TearDown() override {
    unsetenv("GROWER_KIB_PER_S");
    unsetenv("GROWER_FDS_PER_S");
    ScriptedAppTest::TearDown();
  }
  std::size_t Count(const char* event) const { return EventsNamed(ReadProgramJournal(work / "J"), event).size(); }
  std::string grower;
};

TEST_F(ScriptedSamples, AGrowingProgramsMemoryAndDescriptorsAreSampledDrawnAndCarriedAsProperties) {
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--journal", "J", "--junit",
                    "run.xml", "--html", "run.html", "--sample", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return Count("sample") >= 10; }, 20000)) << Err();
  Keys("ctrl+shift+Pause");
  ASSERT_EQ(app->WaitExit(15000), 0) << "sampling alone fails nothing: " << Err();

  const auto journal = ReadProgramJournal(work / "J");
  EXPECT_EQ(journal.front()["sample"], true);
  const auto samples = SamplesOfSlot(journal, 1);
  ASSERT_GE(samples.size(), 9u);
  const auto launches = EventsNamed(journal, "launch");
  ASSERT_EQ(launches.size(), 1u) << "one life of 20 to 60 s";
  std::size_t withPss = 0;
  for (const auto& s : samples) {
    if (!s.row.at(4).isNull()) {
      ++withPss;
      EXPECT_GT(s.row.at(4).toInteger(), 0) << "the PSS, readable to the same user";
    }
    EXPECT_EQ(s.row.size(), 11) << "slot, handle, processes, rss, pss, private, cpu, threads, handles, gdi, user";
    EXPECT_EQ(s.row.at(1).toInteger(), launches[0]["result"].toInteger()) << "the launch's handle";
    EXPECT_EQ(s.row.at(2).toInt(), 1) << "the grower alone in its session";
    EXPECT_TRUE(s.row.at(5).isNull()) << "no private bytes on Linux";
    EXPECT_GE(s.row.at(6).toInteger(), 0) << "its CPU time";
    EXPECT_EQ(s.row.at(7).toInt(), 1) << "one thread";
    EXPECT_TRUE(s.row.at(9).isNull() && s.row.at(10).isNull()) << "no GDI or USER objects on Linux";
  }
  EXPECT_GE(withPss, 1u) << "the PSS every thirtieth second, the first among them";
  EXPECT_NEAR(RatePerSecond(samples, 3), kKibPerSecond, kKibPerSecond * 0.1) << "the resident memory's growth";
  EXPECT_NEAR(RatePerSecond(samples, 8), kFdsPerSecond, kFdsPerSecond * 0.1) << "the descriptors' growth";
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const auto gap = samples[i].ms - samples[i - 1].ms;
    EXPECT_TRUE(gap >= 500 && gap <= 1500) << "a sample a second, not " << gap << " ms apart";
  }
  const double meanGap = static_cast<double>(samples.back().ms - samples.front().ms) / (samples.size() - 1);
  EXPECT_NEAR(meanGap, 1000, 100) << "the rounds keep to the second, whatever one takes";

  std::vector<std::string> rss, fds;
  std::int64_t peakRss = 0, peakFds = 0;
  for (const auto& s : samples) {
    rss.push_back(std::to_string(s.row.at(3).toInteger()));
    fds.push_back(std::to_string(s.row.at(8).toInteger()));
    peakRss = std::max<std::int64_t>(peakRss, s.row.at(3).toInteger());
    peakFds = std::max<std::int64_t>(peakFds, s.row.at(8).toInteger());
  }
  const auto html = rc::HtmlAsRead(work / "run.html");
  ASSERT_FALSE(html.contains("error")) << html["error"];
  ASSERT_EQ(html["svgs"][0]["uses"].size(), 1u);
  const auto& use = html["svgs"][0]["uses"][0];
  EXPECT_EQ(use["slot"], "1") << "under the grower's own row";
  EXPECT_EQ(use["rss_kib"].get<std::vector<std::string>>(), rss) << "every sample's memory, drawn";
  EXPECT_EQ(use["handles"].get<std::vector<std::string>>(), fds);
  EXPECT_EQ(use["lines"]["rss"], rss.size()) << "a point of the line for each";
  EXPECT_EQ(use["lines"]["handles"], fds.size());
  EXPECT_TRUE(html["outside"].empty()) << html["outside"];

  const auto junit = rc::JunitAsRead(work / "run.xml");
  ASSERT_FALSE(junit.contains("error")) << junit["error"];
  const auto& c = junit["suites"][0]["cases"][0];
  EXPECT_TRUE(c["results"].empty()) << c["results"];
  std::map<std::string, std::string> properties;
  for (const auto& p : c["properties"]) properties[p[0]] = p[1];
  EXPECT_EQ(properties["peak_rss_kib"], std::to_string(peakRss));
  EXPECT_EQ(properties["peak_handles"], std::to_string(peakFds));
  EXPECT_EQ(properties["peak_threads"], "1");
  EXPECT_EQ(properties.count("peak_gdi"), 0u);

}

TEST_F(ScriptedSamples, AProgramOverItsLimitsFailsOnceForEachAndLivesOn) {
  auto app = Start({"--list", "L", "--minutes", "1", "--delay", "0", "--start", "--journal", "J", "--junit",
                    "run.xml", "--html", "run.html", "--limit", "rss=24M,handles=20", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return Count("limit") >= 2; }, 20000)) << Err();
  const std::size_t samplesThen = Count("sample");
  ASSERT_TRUE(WaitFor([&] { return Count("sample") >= samplesThen + 2; }, 5000)) << "sampling goes on";
  const auto before = ReadProgramJournal(work / "J");
  const auto pid = static_cast<pid_t>(EventsNamed(before, "launch").at(0)["pid"].toInt());
  EXPECT_EQ(kill(pid, 0), 0) << "the program lives on past its limits";
  Keys("ctrl+shift+Pause");
  EXPECT_EQ(app->WaitExit(15000), 3) << "a limit passed is a failure as a crash is: " << Err();

  const auto journal = ReadProgramJournal(work / "J");
  EXPECT_EQ(journal.front()["limits"], "rss=24576K,handles=20");
  const auto limits = EventsNamed(journal, "limit");
  ASSERT_EQ(limits.size(), 2u) << "once for each limit, however many samples pass it";
  std::set<std::string> kinds;
  for (const auto& l : limits) {
    kinds.insert(l["kind"].toString().toStdString());
    EXPECT_EQ(l["slot"], 1);
    EXPECT_EQ(l["pid"].toInt(), pid);
    EXPECT_GT(l["value"].toInteger(), l["limit"].toInteger());
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"rss", "handles"}));
  EXPECT_TRUE(Crashes(journal).empty()) << "no crash: the run ended it";

  const auto junit = rc::JunitAsRead(work / "run.xml");
  ASSERT_FALSE(junit.contains("error")) << junit["error"];
  const auto& suite = junit["suites"][0];
  EXPECT_EQ(suite["failures"], 1) << "one failed case";
  // One failure, of the first limit passed, whose text lists both.
  ASSERT_EQ(suite["cases"][0]["results"].size(), 1u);
  const auto& failure = suite["cases"][0]["results"][0];
  EXPECT_EQ(failure["type"], "limit");
  std::set<std::string> messages;
  const std::string text = failure["text"];
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find("\n\n", at), text.size());
    const std::string entry = text.substr(at, end - at);
    messages.insert(entry.substr(0, entry.find(':')));
    at = end + 2;
  }
  EXPECT_EQ(messages, (std::set<std::string>{"превысила предел памяти", "превысила предел дескрипторов"})) << text;
  EXPECT_EQ(failure["message"].get<std::string>().rfind("превысила предел ", 0), 0u);

  const auto html = rc::HtmlAsRead(work / "run.html");
  ASSERT_FALSE(html.contains("error")) << html["error"];
  ASSERT_EQ(html["svgs"][0]["limits"].size(), 2u) << "a mark for each on the grower's row";
  for (const auto& title : html["svgs"][0]["limits"]) {
    EXPECT_EQ(title.get<std::string>().rfind("превысила предел ", 0), 0u) << title;
  }
  EXPECT_EQ(html["svgs"][0]["uses"].size(), 1u) << "a limit samples as --sample does";

  // Chromium shows the page; its picture is kept among the test artifacts.
  const fs::path artifacts = TESSARIN_ARTIFACT_DIR;
  fs::create_directories(artifacts);
  fs::copy_file(work / "run.html", artifacts / "sampled-run-report.html", fs::copy_options::overwrite_existing);
  rc::Screenshot(artifacts / "sampled-run-report.html", artifacts / "sampled-run-report.png", 640);
  EXPECT_EQ(rc::PngSize(artifacts / "sampled-run-report.png"), (std::pair<int, int>{1280, 640}));
}

}  // namespace
