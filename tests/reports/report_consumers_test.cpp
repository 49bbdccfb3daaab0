// The reports of a run as their real readers see them: the JUnit XML read by
// Debian's junitparser, the HTML page opened by headless Chromium (its
// picture kept in build/test-artifacts/) and parsed by Python's own HTML
// parser; with names that hold markup, quotes, Cyrillic and control
// characters, and a run of an hour that prints on one page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "journal_lines.h"
#include "main/reports/html_report.h"
#include "main/reports/junit_report.h"
#include "main/reports/report_text.h"
#include "report_consumers.h"

namespace {

namespace fs = std::filesystem;
using namespace report_consumers;
using nlohmann::json;

// The texts of the list, with what markup, quotes and encodings may trip on.
const std::string kSegv = "crash <segv> & \"quoted\" 'single'";
const std::string kCyrillic = "Блокнот ]]> --> \x01 <!-- \xf0\x9f\x98\x80";
const std::string kCyrillicShown = "Блокнот ]]> --> \xef\xbf\xbd <!-- \xf0\x9f\x98\x80";  // the control as U+FFFD
const std::string kAbort = "aborts";
const std::string kMissing = "missing<&>.exe";
const std::string kNever = "never launched";

// The start line with the commands in UTF-8, as the journal writes them.
std::string StartLine(const JsonFields& fields, const std::vector<std::string>& commands) {
  std::string list;
  for (const auto& c : commands) list += (list.empty() ? "" : ",") + JsonString(c);
  return "{\"ms\":0,\"tick\":0,\"event\":\"start\"" + fields.Body() + ",\"commands\":[" + list + "]}\n";
}

JsonFields Launch(int slot, const std::string& command, std::int64_t result, std::int64_t pid) {
  return JsonFields().Number("slot", slot).Utf8("command", command).Number("result", result).Number("pid", pid);
}

JsonFields Exit(int slot, std::int64_t handle, const char* how, std::int64_t number, std::vector<std::int64_t> keys) {
  return JsonFields()
      .Number("slot", slot)
      .Number("handle", handle)
      .Number("pid", handle + 1000)
      .Number(how, number)
      .Flag("crash", true)
      .Numbers("keys", keys);
}

// A run of five programs: the first crashes twice with SIGSEGV, the second
// exits with code 2, the third aborts, the fourth cannot be launched and the
// fifth is never launched.
std::string HostileJournal() {
  JournalLines j;
  j.text = StartLine(JsonFields()
                         .Utf8("started", "2024-05-17T17:03:09+03:00")
                         .Number("seed", 42)
                         .Number("drawn_before", 0)
                         .Utf8("list", "списки/<L>&.sps")
                         .Utf8("minutes", "1")
                         .Number("delay", 1)
                         .Number("run_ticks", 300)
                         .Number("programs", 5)
                         .Flag("dry_run", false),
                     {kSegv, kCyrillic, kAbort, kMissing, kNever});
  // The events in the order of their times.
  std::vector<std::pair<std::int64_t, std::string>> events;
  auto at = [&](std::int64_t ms, std::int64_t tick, const char* event, const JsonFields& fields = {}) {
    events.emplace_back(ms, JournalLines().Add(ms, tick, event, fields).text);
  };
  at(0, 0, "line", JsonFields().Utf8("text", "Старт 17:03:09"));
  at(200, 1, "line", JsonFields().Utf8("text", "Запуск " + kSegv + " 17:03:09"));
  at(201, 1, "launch", Launch(1, kSegv, 33, 1033));
  at(1201, 1, "pause", JsonFields().Number("asked_ms", 1000).Number("lasted_ms", 1000).Flag("cut_short", false));
  at(1202, 1, "launch", Launch(2, kCyrillic, 34, 1034));
  at(2202, 1, "pause", JsonFields().Number("asked_ms", 1000).Number("lasted_ms", 1000).Flag("cut_short", false));
  at(2203, 1, "launch", Launch(3, kAbort, 35, 1035));
  at(3203, 1, "pause", JsonFields().Number("asked_ms", 1000).Number("lasted_ms", 1000).Flag("cut_short", false));
  at(3204, 1, "launch",
     JsonFields()
         .Number("slot", 4)
         .Utf8("command", kMissing)
         .Number("result", 2)
         .Null("pid")
         .Flag("failed", true)
         .Utf8("error", "Файл не найден: <&>"));
  for (int tick = 17; tick < 215; ++tick) {
    JsonFields key = JsonFields().Number("vk", 'Q').Utf8("name", "Q");
    if (tick >= 120 && tick < 130) key.Utf8("withheld", "фокус у <чужого>");
    at(tick * 200, tick, "key", key);
  }
  at(5000, 25, "exit", Exit(1, 33, "signal", 11, {'Q', 0x0D}));
  at(9000, 45, "exit", Exit(3, 35, "signal", 6, {}));
  at(12000, 60, "line", JsonFields().Utf8("text", "Остановка " + kSegv + " 17:03:21"));
  at(12000, 60, "close", JsonFields().Number("slot", 1).Number("handle", 33));
  at(12001, 60, "launch", Launch(1, kSegv, 36, 1036));
  at(20000, 100, "exit", Exit(1, 36, "signal", 11, {0x70}));
  at(30000, 150, "exit", Exit(2, 34, "code", 2, {'Q'}));
  at(43000, 215, "stop", JsonFields().Utf8("by", "stop key"));
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [ms, line] : events) j.text += line;
  return j.text;
}

class ReportConsumers : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  fs::path Write(const std::string& name, const std::string& bytes) {
    WriteBytes(dir / name, bytes);
    return dir / name;
  }

  fs::path dir = fs::temp_directory_path() / ("tessarin-report-consumers-" + std::to_string(getpid()));
  const fs::path artifacts = TESSARIN_ARTIFACT_DIR;
};

const json* CaseNamed(const json& suite, const std::string& name) {
  for (const auto& c : suite["cases"]) {
    if (c["name"] == name) return &c;
  }
  return nullptr;
}

TEST_F(ReportConsumers, JunitparserReadsOneCasePerProgramOneFailureListingItsCrashesAndAnErrorPerFailedLaunch) {
  const JournalRecord record = RecordOf(HostileJournal());
  const json read = JunitAsRead(Write("junit.xml", JunitXml(record)));
  ASSERT_FALSE(read.contains("error")) << read["error"];
  ASSERT_EQ(read["suites"].size(), 1u);
  const json& suite = read["suites"][0];
  EXPECT_EQ(suite["name"], "tessarin: run 1") << "a journal that names no label, host or seed";
  EXPECT_EQ(suite["tests"], 5);
  EXPECT_EQ(suite["failures"], 3) << "the cases with a crash";
  EXPECT_EQ(suite["errors"], 1);
  EXPECT_EQ(suite["skipped"], 1);
  EXPECT_DOUBLE_EQ(suite["time"].get<double>(), 43.0);
  EXPECT_EQ(suite["timestamp"], "2024-05-17T17:03:09");
  const json properties = suite["properties"];
  EXPECT_NE(std::find(properties.begin(), properties.end(), json{"seed", "42"}), properties.end()) << properties;
  EXPECT_NE(std::find(properties.begin(), properties.end(), json{"started", "2024-05-17T17:03:09+03:00"}),
            properties.end());
  EXPECT_NE(std::find(properties.begin(), properties.end(), json{"ended_by", "stop key"}), properties.end());
  for (const json& property : {json{"list", "списки/<L>&.sps"}, json{"minutes", "1"}, json{"delay", "1"},
                               json{"label", "run 1"}}) {
    EXPECT_NE(std::find(properties.begin(), properties.end(), property), properties.end()) << property;
  }
  EXPECT_EQ(suite["system_out"], "Старт 17:03:09\nЗапуск " + kSegv + " 17:03:09\nОстановка " + kSegv + " 17:03:21\n");

  ASSERT_EQ(suite["cases"].size(), 5u);
  std::vector<std::string> names;
  for (const auto& c : suite["cases"]) names.push_back(c["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{kSegv, kCyrillicShown, kAbort, kMissing, kNever}));

  const json& segv = *CaseNamed(suite, kSegv);
  EXPECT_EQ(segv["classname"], "tessarin.run_1.slot01");
  ASSERT_EQ(segv["results"].size(), 1u) << "one failure for two crashes";
  EXPECT_EQ(segv["results"][0]["kind"], "failure");
  EXPECT_EQ(segv["results"][0]["type"], "crash");
  EXPECT_EQ(segv["results"][0]["message"], "сигнал 11 (SIGSEGV)");
  EXPECT_EQ(segv["results"][0]["text"],
            "сигнал 11 (SIGSEGV): время 0:05.000, такт 25, pid 1033\nпоследние клавиши: Q ENTER\n\n"
            "сигнал 11 (SIGSEGV): время 0:20.000, такт 100, pid 1036\nпоследние клавиши: F1");
  EXPECT_DOUBLE_EQ(segv["time"].get<double>(), (5000 - 201 + 20000 - 12001) / 1000.0) << "its lives added up";

  const json& code = *CaseNamed(suite, kCyrillicShown);
  ASSERT_EQ(code["results"].size(), 1u);
  EXPECT_EQ(code["results"][0]["message"], "код выхода 2");

  const json& abort = *CaseNamed(suite, kAbort);
  ASSERT_EQ(abort["results"].size(), 1u);
  EXPECT_EQ(abort["results"][0]["message"], "сигнал 6 (SIGABRT)");
  EXPECT_EQ(abort["results"][0]["text"], "сигнал 6 (SIGABRT): время 0:09.000, такт 45, pid 1035\nпоследние клавиши: нет");

  const json& missing = *CaseNamed(suite, kMissing);
  ASSERT_EQ(missing["results"].size(), 1u);
  EXPECT_EQ(missing["results"][0]["kind"], "error");
  EXPECT_EQ(missing["results"][0]["type"], "launch");
  EXPECT_EQ(missing["results"][0]["message"], "запуск не удался, код 2: Файл не найден: <&>");

  const json& never = *CaseNamed(suite, kNever);
  ASSERT_EQ(never["results"].size(), 1u);
  EXPECT_EQ(never["results"][0]["kind"], "skipped");
}

TEST_F(ReportConsumers, ARunWithoutACrashHasNoFailure) {
  JournalLines j;
  j.Add(0, 0, "start", JsonFields().Utf8("list", "L").Texts("commands", {"one", "two"}));
  j.Add(200, 1, "launch", Launch(1, "one", 33, 1));
  j.Add(201, 1, "launch", Launch(2, "two", 34, 2));
  j.Add(30000, 150, "exit", JsonFields().Number("slot", 2).Number("handle", 34).Number("code", 0).Flag("crash", false));
  j.Add(60000, 300, "end");
  const json read = JunitAsRead(Write("junit.xml", JunitXml(RecordOf(j.text))));
  ASSERT_FALSE(read.contains("error")) << read["error"];
  const json& suite = read["suites"][0];
  EXPECT_EQ(suite["tests"], 2);
  EXPECT_EQ(suite["failures"], 0);
  EXPECT_EQ(suite["errors"], 0);
  for (const auto& c : suite["cases"])
    EXPECT_TRUE(c["results"].empty()) << c["name"] << ": an exit with code 0 is none";
}

TEST_F(ReportConsumers, HostileNamesKeepBothFilesWellFormedAndSurviveIntact) {
  struct Name {
    const char* what;
    std::string text, shown;
  };
  const Name names[] = {
      {"markup", "<b>&amp;</b>", "<b>&amp;</b>"},
      {"quotes", "\"'\"", "\"'\""},
      {"a CDATA end", "]]>", "]]>"},
      {"Cyrillic", "Программа «№1»", "Программа «№1»"},
      {"line ends and a tab", "a\r\nb\tc", "a\r\nb\tc"},
      {"a zero byte", std::string("a\0b", 3),
       "a\xef\xbf\xbd"
       "b"},
      {"controls", "\x01\x1f\x7f\xc2\x85", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"noncharacters", "\xef\xbf\xbe\xef\xbf\xbf", "\xef\xbf\xbd\xef\xbf\xbd"},
      {"astral", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name.what);
    JournalLines j;
    j.text = StartLine(JsonFields().Utf8("list", name.text).Utf8("label", name.text).Utf8("odd", name.text), {name.text});
    j.Add(0, 0, "line", JsonFields().Utf8("text", name.text));
    j.Add(200, 1, "launch", Launch(1, name.text, 33, 7));
    j.Add(300, 2, "key", JsonFields().Number("vk", 'A').Utf8("name", name.text));
    j.Add(400, 2, "exit", JsonFields().Number("slot", 1).Number("handle", 33).Number("signal", 11).Flag("crash", true));
    j.Add(500, 3, "launch",
          JsonFields()
              .Number("slot", 1)
              .Utf8("command", name.text)
              .Number("result", 5)
              .Flag("failed", true)
              .Utf8("error", name.text));
    const JournalRecord record = RecordOf(j.text);
    ASSERT_EQ(record.badLines, 0);

    const json junit = JunitAsRead(Write("junit.xml", JunitXml(record)));
    ASSERT_FALSE(junit.contains("error")) << junit["error"];
    const json& suite = junit["suites"][0];
    EXPECT_EQ(suite["name"], "tessarin: " + name.shown);
    EXPECT_EQ(suite["cases"][0]["name"], name.shown);
    const std::string classname = suite["cases"][0]["classname"];
    EXPECT_EQ(classname.rfind("tessarin.", 0), 0u) << classname;
    EXPECT_EQ(std::count(classname.begin(), classname.end(), '.'), 2) << classname << ": the label one part of it";
    ASSERT_EQ(suite["cases"][0]["results"].size(), 1u);
    EXPECT_EQ(suite["cases"][0]["results"][0]["text"], "сигнал 11 (SIGSEGV): время 0:00.400, такт 2, pid 7\nпоследние клавиши: " +
                                                           name.shown + "\n\nзапуск не удался, код 5: " + name.shown +
                                                           ": время 0:00.500, такт 3");
    EXPECT_EQ(suite["system_out"], name.shown + "\n");

    const json html = HtmlAsRead(Write("report.html", HtmlReport(record)));
    ASSERT_FALSE(html.contains("error")) << html["error"];
    for (const auto& svg : html["svg_xml"]) EXPECT_EQ(svg, "ok") << "each SVG is XML on its own too";
    ASSERT_EQ(html["svgs"].size(), 1u);
    EXPECT_EQ(html["svgs"][0]["rows"], json::array({"1"}));
    ASSERT_EQ(html["svgs"][0]["crashes"].size(), 1u);
    EXPECT_NE(html["svgs"][0]["crashes"][0].get<std::string>().find("последние клавиши: " + name.shown),
              std::string::npos)
        << html["svgs"][0]["crashes"][0];
    EXPECT_TRUE(html["outside"].empty()) << html["outside"];
  }
}

TEST_F(ReportConsumers, ChromiumShowsThePageWithOneRowPerProgramAndOneMarkPerCrash) {
  const JournalRecord record = RecordOf(HostileJournal());
  const fs::path html = artifacts / "report-hostile.html";
  fs::create_directories(artifacts);
  WriteBytes(html, HtmlReport(record));

  const json read = HtmlAsRead(html);
  ASSERT_FALSE(read.contains("error")) << read["error"];
  EXPECT_EQ(read["title"], "Tessarin: прогон списки/<L>&.sps, 2024-05-17T17:03:09+03:00 — 4 сбоя");
  EXPECT_TRUE(read["outside"].empty()) << "no script, link or source: " << read["outside"];
  ASSERT_EQ(read["svgs"].size(), 1u);
  const json& svg = read["svgs"][0];
  EXPECT_EQ(svg["rows"], json::array({"1", "2", "3", "4", "5"})) << "one row per program, launched or not";
  ASSERT_EQ(svg["crashes"].size(), 4u) << "one mark per crash";
  EXPECT_EQ(svg["crashes"][0], "Сбой: " + kSegv +
                                   "\nсигнал 11 (SIGSEGV)\nвремя 0:05.000, такт 25, pid 1033\n"
                                   "последние клавиши: Q ENTER");
  EXPECT_EQ(svg["failed"].size(), 1u);
  EXPECT_EQ(svg["lives"], 4);
  EXPECT_EQ(svg["pauses"], 3);
  EXPECT_EQ(svg["withheld"], 1);

  // The browser's own reading of the page.
  const std::string dom = BrowserDom(html);
  ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;
  EXPECT_EQ(Occurrences(dom, "<g class=\"row\""), 5u);
  EXPECT_EQ(Occurrences(dom, "<path class=\"crash\""), 4u);
  EXPECT_NE(dom.find("Блокнот ]]&gt;"), std::string::npos) << "Cyrillic survives";

  const fs::path png = artifacts / "report-hostile.png";
  Screenshot(html, png, 1100);
  EXPECT_EQ(PngSize(png), (std::pair<int, int>{1280, 1100}));
  EXPECT_GT(fs::file_size(png), 20000u) << "a page, not a blank";
}

// An hour of sixteen programs: lives of 20 to 60 s, a pause of a second
// after each launch, a crash every few minutes, a few launches that fail
// and stretches of withheld keys.
std::string HourJournal() {
  JournalLines j;
  std::vector<AnsiString> commands;
  for (int slot = 1; slot <= 16; ++slot) commands.push_back("/opt/suite/program-" + std::to_string(slot) + " --option");
  j.Add(0, 0, "start",
        JsonFields()
            .Utf8("started", "2024-05-17T17:00:00+03:00")
            .Number("seed", 1)
            .Utf8("list", "hour.sps")
            .Utf8("minutes", "60")
            .Number("delay", 1)
            .Number("run_ticks", 18000)
            .Number("programs", 16)
            .Texts("commands", commands));
  std::uint32_t random = 12345;
  auto draw = [&](std::uint32_t n) {
    random = random * 1103515245u + 12345u;
    return (random >> 8) % n;
  };
  std::int64_t handle = 33;
  std::vector<std::int64_t> ends(17, 0), handles(17, 0);
  int crashes = 0;
  for (std::int64_t ms = 200; ms < 3600 * 1000; ms += 200) {
    const std::int64_t tick = ms / 200;
    for (int slot = 1; slot <= 16; ++slot) {
      if (ms < ends[slot]) continue;
      if (handles[slot] != 0)
        j.Add(ms, tick, "close", JsonFields().Number("slot", slot).Number("handle", handles[slot]));
      if (draw(97) == 0) {
        j.Add(ms, tick, "launch",
              JsonFields()
                  .Number("slot", slot)
                  .Utf8("command", "x")
                  .Number("result", 2)
                  .Flag("failed", true)
                  .Utf8("error", "Файл не найден"));
        handles[slot] = 0;
        ends[slot] = ms + 20000;
        continue;
      }
      handles[slot] = ++handle;
      j.Add(ms, tick, "launch", Launch(slot, "x", handle, handle));
      j.Add(ms + 1000, tick, "pause", JsonFields().Number("asked_ms", 1000).Number("lasted_ms", 1000));
      ends[slot] = ms + 20000 + draw(40000);
      if (crashes < 14 && draw(40) == 0) {
        ++crashes;
        const std::int64_t at = ms + 5000;
        ends[slot] = at;
        j.Add(at, at / 200, "exit", Exit(slot, handle, "signal", 11, {'A', 'B', 'C'}));
        handles[slot] = 0;
      }
    }
    JsonFields key = JsonFields().Number("vk", 'A').Number("pid", handle);
    if (tick % 1500 < 20) key.Utf8("withheld", "focus");
    j.Add(ms, tick, "key", key);
  }
  j.Add(3600 * 1000, 18000, "end");
  return j.text;
}

TEST_F(ReportConsumers, ARunOfAnHourPrintsOnOnePage) {
  const std::string journal = HourJournal();
  const JournalRecord record = RecordOf(journal);
  ASSERT_EQ(record.badLines, 0);
  ASSERT_GE(record.runs[0].totals.crashes, 8);
  ASSERT_GE(record.runs[0].totals.launches, 1000);
  const fs::path html = artifacts / "report-hour.html";
  fs::create_directories(artifacts);
  WriteBytes(html, HtmlReport(record));
  EXPECT_EQ(PrintedPages(html, dir / "hour.pdf"), 1);
  const json read = HtmlAsRead(html);
  ASSERT_EQ(read["svgs"].size(), 1u);
  EXPECT_EQ(read["svgs"][0]["rows"].size(), 16u);
  EXPECT_EQ(read["svgs"][0]["crashes"].size(), static_cast<std::size_t>(record.runs[0].totals.crashes));
  Screenshot(html, artifacts / "report-hour.png", 1300);
}

}  // namespace
