// The page of a merge of many runs as its readers see it: its fleet page
// read by Python's own HTML parser (the runs' table in each order, the
// crash buckets, the crash rates, the errors of a run cut off and of a run
// not read, each run folded away), and headless Chromium clicking the
// column heads of a page that has no script, and unfolding a run's section
// when a link leads into it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "journal_lines.h"
#include "main/reports/html_fleet.h"
#include "main/reports/html_report.h"
#include "report_consumers.h"

namespace {

namespace fs = std::filesystem;
using namespace report_consumers;
using nlohmann::json;

struct CrashAt {
  std::int64_t ms = 0;
  int signal = 11;
  std::vector<std::int64_t> keys;
};

// A run of a minute, or of endMs, of two programs: "crasher", which crashes
// as told and is launched again 200 ms after each crash, and "xlogo", which
// lives all through; with failed launches of "missing" as many as told.
// A run cut off has no end: its last event is a key at endMs.
struct RunFacts {
  std::string label;
  std::int64_t seed = 0;
  std::vector<CrashAt> crashes;
  std::int64_t endMs = 60000;
  bool cutOff = false;
  int failedLaunches = 0;
  std::string list = "fleet.sps";
};

std::string RunJournal(const RunFacts& run) {
  JournalLines j;
  j.Add(0, 0, "start",
        JsonFields()
            .Utf8("started", "2027-01-03T03:00:00+00:00")
            .Number("seed", run.seed)
            .Utf8("list", run.list)
            .Utf8("minutes", "1")
            .Utf8("label", run.label)
            .Utf8("host", "node")
            .Texts("commands", {"crasher", "xlogo", "missing"}));
  std::int64_t handle = 33;
  auto launch = [&](std::int64_t ms, int slot, const char* command) {
    ++handle;
    j.Add(ms, ms / 200, "launch",
          JsonFields().Number("slot", slot).Utf8("command", command).Number("result", handle).Number("pid", handle));
  };
  launch(200, 1, "crasher");
  launch(400, 2, "xlogo");
  std::int64_t crasher = 34;
  for (int i = 0; i < run.failedLaunches; ++i) {
    j.Add(600 + i * 200, 3 + i, "launch",
          JsonFields().Number("slot", 3).Utf8("command", "missing").Number("result", 2).Flag("failed", true));
  }
  for (const CrashAt& crash : run.crashes) {
    j.Add(crash.ms, crash.ms / 200, "exit",
          JsonFields()
              .Number("slot", 1)
              .Number("handle", crasher)
              .Number("pid", crasher)
              .Number("signal", crash.signal)
              .Flag("crash", true)
              .Numbers("keys", crash.keys));
    launch(crash.ms + 200, 1, "crasher");
    crasher = handle;
  }
  if (run.cutOff) {
    j.Add(run.endMs, run.endMs / 200, "key", JsonFields().Number("vk", 'A').Number("pid", crasher));
  } else {
    j.Add(run.endMs, run.endMs / 200, "end");
  }
  return j.text;
}

JournalRecord FleetOf(const std::vector<RunFacts>& runs, std::size_t expected = 0) {
  std::string journals;
  for (const RunFacts& run : runs) journals += RunJournal(run);
  JournalRecord record = RecordOf(journals);
  record.expectedRuns = expected;
  return record;
}

class FleetPage : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  json Read(const JournalRecord& record, const std::string& name = "fleet.html") {
    WriteBytes(dir / name, HtmlReport(record));
    return FleetAsRead(dir / name);
  }

  fs::path dir = fs::temp_directory_path() / ("tessarin-fleet-page-" + std::to_string(getpid()));
  const fs::path artifacts = TESSARIN_ARTIFACT_DIR;
};

// The cells of the runs' table, in the page's own order: №, label, seed,
// verdict, crashes, failed launches, duration.
using Cells = std::vector<std::string>;

TEST_F(FleetPage, ShowsEachRunItsErrorsItsBucketsAndTheRatesOfAMerge) {
  struct Case {
    const char* name;
    std::vector<RunFacts> runs;
    std::size_t expected;
    std::string title;
    std::vector<Cells> rows;                       // by place
    std::vector<std::vector<std::string>> errors;  // [where, text]
    std::vector<Cells> buckets;                    // group and bucket rows: program, cause, keys, crashes, runs, in runs
    std::vector<Cells> rates;
  };
  const Case cases[] = {
      {"two runs",
       {{"node-seed1", 1, {{5000, 11, {'Q', 'A', 'B'}}}, 60000, false, 1}, {"node-seed2", 2}},
       0,
       "Tessarin: 2 прогона, список fleet.sps — 1 сбой",
       {{"1", "node-seed1", "1", "1 сбой", "1", "1", "1:00"}, {"2", "node-seed2", "2", "без сбоев", "0", "0", "1:00"}},
       {},
       {{"crasher", "сигнал 11 (SIGSEGV)", "все", "1", "1", "node-seed1"},
        {"↳", "", "A B", "1", "1", "node-seed1"}},
       {{"crasher", "1 из 2", "50 %", "1", "3", "0:01:59", "30,2"},
        {"xlogo", "0 из 2", "0 %", "0", "2", "0:01:59", "0,0"},
        {"missing", "0 из 2", "0 %", "0", "0", "0:00:00", "—"}}},
      {"a cut-off run",
       {{"node-seed1", 1}, {"node-seed2", 2, {{5000, 11, {'A'}}}, 30000, true}},
       0,
       "Tessarin: 2 прогона, список fleet.sps — 1 сбой, ошибок: 1",
       {{"1", "node-seed1", "1", "без сбоев", "0", "0", "1:00"},
        {"2", "node-seed2", "2", "журнал оборван на такте 150; 1 сбой", "1", "0", "0:30"}},
       {{"fleet", "node-seed2: журнал оборван: прогон не дошел до конца, последний такт 150 (0:30.000)"},
        {"run-2", "журнал оборван: прогон не дошел до конца, последний такт 150 (0:30.000)"}},
       {{"crasher", "сигнал 11 (SIGSEGV)", "все", "1", "1", "node-seed2"}, {"↳", "", "A", "1", "1", "node-seed2"}},
       {{"crasher", "1 из 2", "50 %", "1", "3", "0:01:29", "40,3"},
        {"xlogo", "0 из 2", "0 %", "0", "2", "0:01:29", "0,0"},
        {"missing", "0 из 2", "0 %", "0", "0", "0:00:00", "—"}}},
      {"a missing run",
       {{"node-seed1", 1}, {"node-seed2", 2}},
       3,
       "Tessarin: 3 прогона, список fleet.sps — без сбоев, ошибок: 1",
       {{"1", "node-seed1", "1", "без сбоев", "0", "0", "1:00"},
        {"2", "node-seed2", "2", "без сбоев", "0", "0", "1:00"},
        {"3", "—", "—", "нет журнала: прогон 3 из 3 не прочитан", "—", "—", "—"}},
       {{"fleet", "нет журнала: прогон 3 из 3 не прочитан"}},
       {},
       {{"crasher", "0 из 2", "0 %", "0", "2", "0:01:59", "0,0"},
        {"xlogo", "0 из 2", "0 %", "0", "2", "0:01:59", "0,0"},
        {"missing", "0 из 2", "0 %", "0", "0", "0:00:00", "—"}}},
      {"one signature from two seeds, another cause apart",
       {{"node-seed1", 1, {{5000, 11, {'Q', 'A', 'B'}}, {9000, 6, {'A', 'B'}}}},
        {"node-seed2", 2, {{3000, 11, {'C', 'A', 'B'}}, {7000, 11, {'X', 'A', 'B'}}, {11000, 11, {'B', 'A'}}}}},
       0,
       "Tessarin: 2 прогона, список fleet.sps — 5 сбоев",
       {{"1", "node-seed1", "1", "2 сбоя", "2", "0", "1:00"}, {"2", "node-seed2", "2", "3 сбоя", "3", "0", "1:00"}},
       {},
       {{"crasher", "сигнал 11 (SIGSEGV)", "все", "4", "2", "node-seed2 ×3, node-seed1"},
        {"↳", "", "A B", "3", "2", "node-seed2 ×2, node-seed1"},
        {"↳", "", "B A", "1", "1", "node-seed2"},
        {"crasher", "сигнал 6 (SIGABRT)", "все", "1", "1", "node-seed1"},
        {"↳", "", "A B", "1", "1", "node-seed1"}},
       {{"crasher", "2 из 2", "100 %", "5", "7", "0:01:58", "151,8"},
        {"xlogo", "0 из 2", "0 %", "0", "2", "0:01:59", "0,0"},
        {"missing", "0 из 2", "0 %", "0", "0", "0:00:00", "—"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json page = Read(FleetOf(c.runs, c.expected));
    ASSERT_FALSE(page.contains("error")) << page["error"];
    EXPECT_EQ(page["title"], c.title);
    EXPECT_TRUE(page["outside"].empty()) << "no script, link or source: " << page["outside"];
    EXPECT_TRUE(page["duplicate_ids"].empty()) << "the runs' drawings keep their ids apart: " << page["duplicate_ids"];
    ASSERT_EQ(page["rows"].size(), c.rows.size());
    for (std::size_t place = 1; place <= c.rows.size(); ++place) {
      const json& row = page["rows"][std::to_string(place)];
      EXPECT_EQ(row["cells"], json(c.rows[place - 1])) << "place " << place;
      const bool read = place <= c.runs.size();
      EXPECT_EQ(row["links"], read ? json::array({"#run-" + std::to_string(place)}) : json::array())
          << "a run read links to its own section";
      const std::string verdict = c.rows[place - 1][3];
      const bool error = verdict.starts_with("журнал оборван") || verdict.starts_with("нет журнала");
      EXPECT_EQ(row["class"], json::array({error ? "error" : verdict == "без сбоев" ? "good" : "bad"}));
    }
    EXPECT_EQ(page["errors"], json(c.errors));
    std::vector<Cells> buckets;
    for (const auto& b : page["buckets"]) buckets.push_back(b["cells"].get<Cells>());
    EXPECT_EQ(buckets, c.buckets);
    EXPECT_EQ(page["rates"], json(c.rates));
    ASSERT_EQ(page["folds"].size(), c.runs.size()) << "each run read folds away";
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_FALSE(page["folds"][i]["open"]);
      EXPECT_EQ(page["folds"][i]["section"], "run-" + std::to_string(i + 1));
      EXPECT_TRUE(page["folds"][i]["summary"].get<std::string>().starts_with(std::to_string(i + 1) + " " +
                                                                            c.runs[i].label + " fleet.sps "))
          << page["folds"][i]["summary"];
    }
  }
}

TEST_F(FleetPage, ASingleRunKeepsItsOwnPageAndACutOffOneIsAnErrorThere) {
  const json whole = Read(FleetOf({{"node-seed1", 1}}));
  EXPECT_EQ(whole["title"], "Tessarin: прогон fleet.sps, 2027-01-03T03:00:00+00:00 — без сбоев");
  EXPECT_TRUE(whole["rows"].empty()) << "no fleet page";
  EXPECT_TRUE(whole["folds"].empty()) << "nothing folded";
  EXPECT_TRUE(whole["errors"].empty());

  const json cut = Read(FleetOf({{"node-seed1", 1, {}, 42000, true}}));
  EXPECT_EQ(cut["title"], "Tessarin: прогон fleet.sps, 2027-01-03T03:00:00+00:00 — без сбоев, журнал оборван");
  EXPECT_TRUE(cut["rows"].empty());
  EXPECT_EQ(cut["errors"],
            json::array({{"fleet", "журнал оборван: прогон не дошел до конца, последний такт 210 (0:42.000)"}}))
      << "the one section's error; it has no id, and no fleet page precedes it";

  const json expected = Read(FleetOf({{"node-seed1", 1}}, 1));
  EXPECT_EQ(expected["rows"].size(), 1u) << "a count expected makes a fleet page, even of one run";
}

// Four runs and one not read, each first in some order.
JournalRecord SortedFleet() {
  return FleetOf({{"c-node", 30, {{5000, 11, {'A'}}}, 60000, false, 2},
                  {"a-node", 10, {{5000, 11, {'A'}}, {9000, 11, {'A'}}, {13000, 11, {'A'}}}, 50000},
                  {"d-node", 40, {}, 20000, true},
                  {"b-node", 20, {}, 55000, false, 5}},
                 5);
}

// By each column: the places of the rows, top to bottom.
const std::vector<std::pair<std::string, std::vector<int>>> kOrders = {
    {"place", {1, 2, 3, 4, 5}},   {"label", {2, 4, 1, 3, 5}},  {"seed", {2, 4, 1, 3, 5}},
    {"verdict", {3, 5, 2, 1, 4}}, {"crashes", {2, 1, 3, 4, 5}}, {"failed", {4, 1, 2, 3, 5}},
    {"duration", {3, 2, 4, 1, 5}},
};

TEST_F(FleetPage, TheRunsTableIsDrawnOncePerOrderWithTheColumnHeadsAsItsSwitches) {
  const json page = Read(SortedFleet());
  ASSERT_FALSE(page.contains("error")) << page["error"];
  json orders = json::object();
  for (const auto& [id, places] : kOrders) orders[id] = places;
  EXPECT_EQ(page["orders"], orders);
  ASSERT_EQ(page["radios"].size(), kOrders.size());
  std::vector<std::string> heads;
  for (std::size_t i = 0; i < kOrders.size(); ++i) {
    const json& radio = page["radios"][i];
    EXPECT_EQ(radio["type"], "radio");
    EXPECT_EQ(radio["name"], "fleet-sort");
    EXPECT_EQ(radio["id"], "fleet-sort-" + kOrders[i].first);
    EXPECT_EQ(radio["checked"], i == 0) << "the runs' own order first";
    heads.push_back("fleet-sort-" + kOrders[i].first);
  }
  EXPECT_EQ(page["label_for"], json(heads)) << "each column's head switches to its order";
}

// A page of the test's own, with a script, that loads the report in a
// frame, clicks each column's head in the table shown and writes down which
// tables are shown then and the places of their rows; and whether any
// script ran in the report itself.
constexpr const char* kClicker = R"html(<!DOCTYPE html>
<html><body><pre id="out">waiting</pre><iframe id="report" src="fleet.html" width="1280" height="900"></iframe>
<script>
const frame = document.getElementById('report');
frame.onload = () => {
  const page = frame.contentDocument;
  const shown = () => [...page.querySelectorAll('table.order')].filter(t => getComputedStyle(t).display !== 'none');
  const state = () => shown().map(t => [t.dataset.order, [...t.querySelectorAll('tbody tr')].map(r => +r.dataset.place)]);
  const out = {scripts: page.scripts.length, start: state(), clicked: []};
  const columns = shown()[0].querySelectorAll('thead label').length;
  for (let i = columns - 1; i >= 0; --i) {
    shown()[0].querySelectorAll('thead label')[i].click();
    out.clicked.push(state());
  }
  document.getElementById('out').textContent = JSON.stringify(out);
};
</script></body></html>
)html";

std::string PreText(const std::string& dom) {
  const auto start = dom.find("<pre id=\"out\">");
  const auto end = dom.find("</pre>", start);
  if (start == std::string::npos || end == std::string::npos) return dom;
  return dom.substr(start + 14, end - start - 14);
}

TEST_F(FleetPage, ChromiumSortsTheTableByEachColumnHeadWithNoScriptInThePage) {
  WriteBytes(dir / "fleet.html", HtmlReport(SortedFleet()));
  WriteBytes(dir / "clicker.html", kClicker);
  const std::string dom =
      Chromium("--allow-file-access-from-files --virtual-time-budget=10000 --dump-dom " +
               Quoted("file://" + (dir / "clicker.html").string()));
  const json out = json::parse(PreText(dom), nullptr, false);
  ASSERT_FALSE(out.is_discarded()) << dom;
  EXPECT_EQ(out["scripts"], 0);
  EXPECT_EQ(out["start"], json::array({{"place", kOrders[0].second}})) << "one table shown, in the runs' order";
  ASSERT_EQ(out["clicked"].size(), kOrders.size());
  for (std::size_t i = 0; i < kOrders.size(); ++i) {
    const auto& [id, places] = kOrders[kOrders.size() - 1 - i];
    EXPECT_EQ(out["clicked"][i], json::array({{id, places}})) << "after a click on the head of " << id;
  }
}

TEST_F(FleetPage, ChromiumShowsTheFleetAndUnfoldsTheRunALinkLeadsInto) {
  const fs::path html = artifacts / "report-fleet.html";
  fs::create_directories(artifacts);
  WriteBytes(html, HtmlReport(SortedFleet()));
  const std::string folded = BrowserDom(html);
  ASSERT_NE(folded.find("</html>"), std::string::npos) << folded;
  EXPECT_EQ(Occurrences(folded, "<details class=\"run-fold\">"), 4u) << "every run folded";

  const std::string led = Chromium("--dump-dom " + Quoted("file://" + html.string() + "#run-3"));
  ASSERT_NE(led.find("</html>"), std::string::npos) << led;
  EXPECT_EQ(Occurrences(led, "<details class=\"run-fold\">"), 3u);
  const auto open = led.find("<details class=\"run-fold\" open=\"\">");
  ASSERT_NE(open, std::string::npos) << "the run led to is unfolded";
  EXPECT_NE(led.find("id=\"run-3\"", open), std::string::npos);
  EXPECT_LT(led.find("id=\"run-3\"", open), led.find("<details class=\"run-fold\"", open + 1));

  const fs::path png = artifacts / "report-fleet.png";
  Screenshot(html, png, 1000);
  EXPECT_EQ(PngSize(png), (std::pair<int, int>{1280, 1000}));
  EXPECT_GT(fs::file_size(png), 20000u) << "a page, not a blank";
}

}  // namespace
