// The JUnit XML of runs that must stay apart when merged: one result a
// case, whatever went wrong with its program and how often; a run cut off
// and a run missing as errors; the label in the suite's name and in each
// classname, made one part of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal_lines.h"
#include "main/reports/junit_report.h"

namespace {

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The testcase elements of the XML, each from "<testcase" to its end.
std::vector<std::string> Cases(const std::string& xml) {
  std::vector<std::string> cases;
  for (auto at = xml.find("<testcase "); at != std::string::npos; at = xml.find("<testcase ", at + 1)) {
    const auto shortEnd = xml.find("/>", at), open = xml.find('>', at);
    const auto end = shortEnd == open - 1 ? open + 1 : xml.find("</testcase>", at) + 11;
    cases.push_back(xml.substr(at, end - at));
  }
  return cases;
}

// The text of an element's first occurrence, tags and all.
std::string Element(const std::string& xml, const std::string& name) {
  const auto at = xml.find("<" + name + " ");
  if (at == std::string::npos) return "";
  return xml.substr(at, xml.find("</" + name + ">", at) + name.size() + 3 - at);
}

JournalLines Start() {
  JournalLines j;
  j.Add(0, 0, "start",
        JsonFields()
            .Utf8("started", "2026-12-31T23:59:58+01:00")
            .Number("seed", 7)
            .Utf8("list", "L.sps")
            .Utf8("label", "node07-seed7")
            .Utf8("host", "node07")
            .Utf8("minutes", "1")
            .Number("delay", 0)
            .Texts("commands", {"a", "b"}));
  return j;
}

void Launch(JournalLines& j, std::int64_t ms, int slot, std::int64_t handle) {
  j.Add(ms, ms / 200, "launch",
        JsonFields().Number("slot", slot).Utf8("command", slot == 1 ? "a" : "b").Number("result", handle).Number("pid", handle + 1000));
}
void Crash(JournalLines& j, std::int64_t ms, int slot, std::int64_t handle, const char* how, int number) {
  j.Add(ms, ms / 200, "exit",
        JsonFields().Number("slot", slot).Number("handle", handle).Number("pid", handle + 1000).Number(how, number).Flag("crash", true).Numbers("keys", {'Q'}));
}
void Hang(JournalLines& j, std::int64_t ms, int slot, std::int64_t handle) {
  j.Add(ms, ms / 200, "hang",
        JsonFields().Number("slot", slot).Number("handle", handle).Number("pid", handle + 1000).Number("window", 4).Number("since", ms - 2000));
}
void FailedLaunch(JournalLines& j, std::int64_t ms, int slot) {
  j.Add(ms, ms / 200, "launch",
        JsonFields().Number("slot", slot).Utf8("command", "a").Number("result", 2).Null("pid").Flag("failed", true).Utf8("error", "нет файла"));
}

TEST(JunitResults, EachCaseHasOneResultNamedByItsFirstFindingAndListingThemAll) {
  struct Case {
    const char* name;
    void (*events)(JournalLines&);
    const char* element;  // "failure", "error"
    const char* type;
    const char* message;
    std::vector<std::string> entries;  // the beginnings of the text's entries, in order
  };
  const Case cases[] = {
      {"one crash", [](JournalLines& j) { Launch(j, 200, 1, 33), Crash(j, 5000, 1, 33, "signal", 11); }, "failure",
       "crash", "сигнал 11 (SIGSEGV)", {"сигнал 11 (SIGSEGV): время 0:05.000, такт 25, pid 1033\nпоследние клавиши: Q"}},
      {"two crashes",
       [](JournalLines& j) {
         Launch(j, 200, 1, 33), Crash(j, 5000, 1, 33, "signal", 11);
         Launch(j, 6000, 1, 34), Crash(j, 9000, 1, 34, "code", 2);
       },
       "failure", "crash", "сигнал 11 (SIGSEGV)",
       {"сигнал 11 (SIGSEGV): время 0:05.000, такт 25, pid 1033", "код выхода 2: время 0:09.000, такт 45, pid 1034"}},
      {"a crash, then a hang",
       [](JournalLines& j) {
         Launch(j, 200, 1, 33), Crash(j, 3000, 1, 33, "signal", 6);
         Launch(j, 4000, 1, 34), Hang(j, 8000, 1, 34);
       },
       "failure", "crash", "сигнал 6 (SIGABRT)",
       {"сигнал 6 (SIGABRT): время 0:03.000", "зависла: окно 0x4 не отвечало"}},
      {"a hang, then a crash",
       [](JournalLines& j) { Launch(j, 200, 1, 33), Hang(j, 3000, 1, 33), Crash(j, 9000, 1, 33, "signal", 11); },
       "failure", "hang", "зависла: окно 0x4 не отвечало",
       {"зависла: окно 0x4 не отвечало", "сигнал 11 (SIGSEGV): время 0:09.000"}},
      {"a failed launch, then a crash",
       [](JournalLines& j) { FailedLaunch(j, 200, 1), Launch(j, 4000, 1, 34), Crash(j, 6000, 1, 34, "signal", 11); },
       "failure", "crash", "сигнал 11 (SIGSEGV)",
       {"запуск не удался, код 2: нет файла: время 0:00.200, такт 1", "сигнал 11 (SIGSEGV): время 0:06.000"}},
      {"failed launches alone",
       [](JournalLines& j) { FailedLaunch(j, 200, 1), FailedLaunch(j, 4200, 1); }, "error", "launch",
       "запуск не удался, код 2: нет файла",
       {"запуск не удался, код 2: нет файла: время 0:00.200", "запуск не удался, код 2: нет файла: время 0:04.200"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalLines j = Start();
    Launch(j, 100, 2, 90);
    c.events(j);
    j.Add(60000, 300, "end");
    const std::string xml = JunitXml(RecordOf(j.text));
    const std::vector<std::string> found = Cases(xml);
    ASSERT_EQ(found.size(), 2u) << xml;
    const std::string& a = found[0];
    EXPECT_EQ(Count(a, "<failure ") + Count(a, "<error "), 1u) << a;
    const std::string result = Element(a, c.element);
    ASSERT_FALSE(result.empty()) << a;
    EXPECT_NE(result.find(std::string(" type=\"") + c.type + "\""), std::string::npos) << result;
    EXPECT_NE(result.find(std::string("message=\"") + c.message), std::string::npos) << result;
    std::size_t at = 0;
    for (const std::string& entry : c.entries) {
      const auto next = result.find(entry, at);
      ASSERT_NE(next, std::string::npos) << entry << " after " << at << " in " << result;
      at = next + entry.size();
    }
    EXPECT_EQ(Count(result, "\n\n"), c.entries.size() - 1) << "an entry each: " << result;
    EXPECT_EQ(found[1].find("<failure"), std::string::npos) << "b went well";
    EXPECT_NE(xml.find(std::string(c.element == std::string("failure") ? "failures" : "errors") + "=\"1\""),
              std::string::npos)
        << "the case counted once";
  }
}

TEST(JunitLabels, TheLabelNamesTheSuiteAndIsOnePartOfEachClassname) {
  struct Case {
    const char* name;
    std::string label, classname;
  };
  const Case cases[] = {
      {"plain", "node07-seed7", "tessarin.node07-seed7"},
      {"dots of a host name", "node07.lab.example-seed7", "tessarin.node07_lab_example-seed7"},
      {"blanks and slashes", "shard 3/16", "tessarin.shard_3_16"},
      {"Cyrillic, a letter each", "Сборка 7", "tessarin._______7"},
      {"markup", "<a&b>", "tessarin._a_b_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JournalLines j;
    j.Add(0, 0, "start", JsonFields().Utf8("list", "L").Utf8("label", c.label).Texts("commands", {"a"}));
    Launch(j, 200, 1, 33);
    j.Add(60000, 300, "end");
    const std::string xml = JunitXml(RecordOf(j.text));
    EXPECT_NE(xml.find("classname=\"" + c.classname + ".slot01\""), std::string::npos) << xml;
    const JournalRecord record = RecordOf(j.text);
    EXPECT_EQ(record.runs.at(0).label, c.label);
  }
  JournalLines dots;
  dots.Add(0, 0, "start", JsonFields().Utf8("list", "L").Utf8("label", "a.b").Texts("commands", {"a"}));
  dots.Add(60000, 300, "end");
  EXPECT_NE(JunitXml(RecordOf(dots.text)).find("<testsuite name=\"tessarin: a.b\""), std::string::npos)
      << "the suite's name keeps the label as it is";
}

TEST(JunitLabels, AJournalWithoutALabelGoesByItsHostAndSeedElseByItsPlace) {
  JournalLines j;
  j.Add(0, 0, "start", JsonFields().Number("seed", 3).Utf8("host", "n1").Texts("commands", {"a"}));
  j.Add(60000, 300, "end");
  j.Add(0, 0, "start", JsonFields().Number("seed", 4).Texts("commands", {"a"}));
  j.Add(60000, 300, "end");
  const std::string xml = JunitXml(RecordOf(j.text));
  EXPECT_NE(xml.find("<testsuite name=\"tessarin: n1-seed3\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<property name=\"label\" value=\"n1-seed3\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<testsuite name=\"tessarin: run 2\""), std::string::npos);
  EXPECT_NE(xml.find("classname=\"tessarin.run_2.slot01\""), std::string::npos);
}

TEST(JunitAttributes, TheSuiteHasItsTimestampHostDurationAndParameters) {
  JournalLines j = Start();
  Launch(j, 200, 1, 33);
  j.Add(61500, 300, "end");
  const std::string xml = JunitXml(RecordOf(j.text));
  const std::string suite = xml.substr(xml.find("<testsuite "), xml.find('>', xml.find("<testsuite ")));
  EXPECT_NE(suite.find(" timestamp=\"2026-12-31T23:59:58\""), std::string::npos) << suite;
  EXPECT_NE(suite.find(" hostname=\"node07\""), std::string::npos) << suite;
  EXPECT_NE(suite.find(" time=\"61.500\""), std::string::npos) << suite;
  for (const char* property : {"<property name=\"seed\" value=\"7\"/>", "<property name=\"list\" value=\"L.sps\"/>",
                               "<property name=\"minutes\" value=\"1\"/>", "<property name=\"delay\" value=\"0\"/>",
                               "<property name=\"label\" value=\"node07-seed7\"/>"}) {
    EXPECT_EQ(Count(xml, property), 1u) << property;
  }
  EXPECT_NE(xml.find("classname=\"tessarin.node07-seed7.slot01\" time=\"61.300\""), std::string::npos) << xml;
}

TEST(JunitCutOff, ARunWhoseJournalEndsBeforeItsEndIsAnErrorNamingItsLastTick) {
  JournalLines j = Start();
  Launch(j, 200, 1, 33);
  j.Add(12345, 61, "key", JsonFields().Number("vk", 'A'));
  const std::string xml = JunitXml(RecordOf(j.text));
  const std::vector<std::string> cases = Cases(xml);
  ASSERT_EQ(cases.size(), 3u) << xml;
  const std::string& run = cases.back();
  EXPECT_NE(run.find("name=\"работа\" classname=\"tessarin.node07-seed7\""), std::string::npos) << run;
  EXPECT_NE(run.find("<error message=\"журнал оборван до конца работы: последний такт 61, время 0:12.345\" type=\"cut off\">"),
            std::string::npos)
      << run;
  EXPECT_NE(run.find("12345 мс"), std::string::npos) << run;
  EXPECT_NE(xml.find("<testsuite name=\"tessarin: node07-seed7\" tests=\"3\" failures=\"0\" errors=\"1\""),
            std::string::npos)
      << xml;

  j.Add(20000, 100, "stop", JsonFields().Utf8("by", "stop key"));
  EXPECT_EQ(JunitXml(RecordOf(j.text)).find("cut off"), std::string::npos) << "a stopped run is not cut off";
}

TEST(JunitMissing, EachRunFewerThanExpectedIsASuiteInError) {
  JournalLines j = Start();
  j.Add(60000, 300, "end");
  JournalRecord record = RecordOf(j.text);
  for (const std::size_t expected : {0u, 1u}) {
    record.expectedRuns = expected;
    EXPECT_EQ(JunitXml(record).find("missing"), std::string::npos) << expected;
  }
  record.expectedRuns = 3;
  const std::string xml = JunitXml(record);
  EXPECT_EQ(Count(xml, "<testsuite "), 3u);
  for (const char* k : {"2", "3"}) {
    SCOPED_TRACE(k);
    const std::string of = std::string(k) + " из 3";
    EXPECT_NE(xml.find("<testsuite name=\"tessarin: нет работы " + of + "\" tests=\"1\" failures=\"0\" errors=\"1\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<testcase name=\"работа " + of + "\" classname=\"tessarin.missing\""), std::string::npos);
    EXPECT_NE(xml.find("<error message=\"нет работы " + of + ": в журналах работ 1\" type=\"missing\">"),
              std::string::npos);
  }
  EXPECT_NE(xml.find("<testsuites name=\"tessarin\" tests=\"4\" failures=\"0\" errors=\"2\""), std::string::npos)
      << xml;
}

// A journal's end ends its run: what the next journal holds before its own
// start belongs to no run, and the run stays cut off.
TEST(JournalsInOneRecord, AJournalsEndEndsItsRun) {
  RunRecordBuilder builder;
  JournalLines first = Start();
  Launch(first, 200, 1, 33);
  JournalLines second;
  second.Add(900, 4, "exit", JsonFields().Number("slot", 1).Number("handle", 33).Number("signal", 11).Flag("crash", true));
  second.text += Start().text;
  second.Add(60000, 300, "end");
  for (const JournalLines* journal : {&first, &second}) {
    JournalReader reader([&](const JournalEvent& e) { builder.Add(e); },
                         [&](std::int64_t line, const std::string& why) { builder.AddBadLine(line, why); });
    reader.Feed(journal->text);
    reader.Finish();
    builder.JournalEnds();
  }
  const JournalRecord& record = builder.Record();
  ASSERT_EQ(record.runs.size(), 2u);
  EXPECT_TRUE(Unfinished(record.runs[0]));
  EXPECT_TRUE(record.runs[0].crashes.empty()) << "the next journal's exit is none of its";
  EXPECT_EQ(record.runs[0].durationMs, 200);
  EXPECT_EQ(record.eventsBeforeRun, 1);
  EXPECT_FALSE(Unfinished(record.runs[1]));
}

}  // namespace
