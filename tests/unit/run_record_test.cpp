// The record of a run drawn from its journal's events: the parameters, each
// life and how it ended, the crashes with their signals and last keys, the
// failed launches, pauses, withheld ticks and report lines; journals of
// earlier versions and journals that lie; keys never kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "journal_lines.h"
#include "main/reports/html_report.h"
#include "main/reports/junit_report.h"
#include "main/reports/report_text.h"

namespace {

using Lines = JournalLines;

JournalRecord Read(const std::string& text) { return RecordOf(text); }

// The result of a successful launch serves as the life's handle: an exit or close that names
// handle 33 means the launch whose result was 33.
JsonFields Launch(int slot, const char* command, std::int64_t result, std::int64_t pid) {
  return JsonFields().Number("slot", slot).Utf8("command", command).Number("result", result).Number("pid", pid);
}

// The count of programs is taken from the commands, so the two cannot disagree. The commands go in
// as code page 1251 bytes, unlike the other texts, which are UTF-8.
JsonFields Start(const std::vector<AnsiString>& commands) {
  return JsonFields()
      .Utf8("started", "2024-05-17T17:03:09+03:00")
      .Number("seed", 7)
      .Number("drawn_before", 0)
      .Utf8("list", "L")
      .Utf8("minutes", "1")
      .Number("delay", 2)
      .Number("run_ticks", 300)
      .Number("programs", static_cast<std::int64_t>(commands.size()))
      .Texts("commands", commands)
      .Flag("dry_run", false);
}

TEST(RunRecord, AWholeRunWithEveryKindOfEvent) {
  Lines j;
  // "b <&>" in code page 1251 is the same bytes.
  j.Add(0, 0, "start", Start({"a", "b <&>", "\xed\xe5\xf2"}));  // "нет": a program never launched
  j.Add(0, 0, "line", JsonFields().Utf8("text", "Старт 17:03:09"));
  j.Add(200, 1, "launch", Launch(1, "a", 33, 100));
  j.Add(2200, 1, "pause", JsonFields().Number("asked_ms", 2000).Number("lasted_ms", 2000).Flag("cut_short", false));
  j.Add(2201, 1, "launch", Launch(2, "b <&>", 34, 200));
  j.Add(2202, 1, "launch",
        JsonFields()
            .Number("slot", 3)
            .Utf8("command", "нет")
            .Number("result", 2)
            .Null("pid")
            .Flag("failed", true)
            .Utf8("error", "Файл не найден"));
  j.Add(2400, 2, "key", JsonFields().Number("vk", 'Q').Utf8("name", "Q").Number("pid", 100).Flag("last", false));
  j.Add(2600, 3, "key", JsonFields().Number("vk", 'A').Utf8("name", "A").Number("pid", 200).Flag("last", false));
  j.Add(2800, 4, "key", JsonFields().Number("vk", 'Z').Utf8("name", "Z").Number("pid", 999).Flag("last", false));
  j.Add(3000, 5, "pointer", JsonFields().Number("dx", 4).Number("dy", -4));
  j.Add(3100, 6, "exit",
        JsonFields()
            .Number("slot", 1)
            .Utf8("command", "a")
            .Number("handle", 33)
            .Number("pid", 100)
            .Number("signal", 11)
            .Flag("crash", true)
            .Numbers("keys", {'Q', 0x70, 0xBA}));
  j.Add(6000, 20, "line", JsonFields().Utf8("text", "Остановка b <&> 17:03:15"));
  j.Add(6000, 20, "close", JsonFields().Number("slot", 2).Number("handle", 34));
  j.Add(6001, 20, "kill", JsonFields().Utf8("image", "b").Numbers("pids", {200, 555}));
  j.Add(6002, 20, "launch", Launch(2, "b <&>", 35, 201));
  for (int tick : {50, 51, 52, 80}) {
    j.Add(tick * 200, tick, "key", JsonFields().Number("vk", 'A').Utf8("name", "A").Utf8("withheld", "focus"));
  }
  j.Add(17000, 85, "pause", JsonFields().Number("asked_ms", 2000).Number("lasted_ms", 1500).Flag("cut_short", true));
  j.Add(20000, 100, "stop", JsonFields().Utf8("by", "stop key"));
  j.Add(20001, 100, "report", JsonFields().Flag("saved", false).Utf8("error", "диск полон"));
  j.Add(90000, 100, "kill", JsonFields().Utf8("image", "b").Numbers("pids", {201}));
  j.Add(90001, 100, "close", JsonFields().Number("slot", 2).Number("handle", 35));

  const JournalRecord record = Read(j.text);
  EXPECT_EQ(record.badLines, 0);
  ASSERT_EQ(record.runs.size(), 1u);
  const RunRecord& run = record.runs[0];
  EXPECT_EQ(run.started, "2024-05-17T17:03:09+03:00");
  EXPECT_EQ(run.seed, 7);
  EXPECT_EQ(run.list, "L");
  EXPECT_EQ(run.parameters, (std::vector<std::pair<std::string, std::string>>{{"started", "2024-05-17T17:03:09+03:00"},
                                                                              {"seed", "7"},
                                                                              {"drawn_before", "0"},
                                                                              {"list", "L"},
                                                                              {"minutes", "1"},
                                                                              {"delay", "2"},
                                                                              {"run_ticks", "300"},
                                                                              {"programs", "3"},
                                                                              {"dry_run", "false"}}));
  EXPECT_EQ(run.durationMs, 20000) << "the stop's time; what follows it is placed at the end";
  EXPECT_EQ(run.lastTick, 100);
  EXPECT_EQ(run.endedBy, "stop key");
  EXPECT_EQ(run.reportLines, (std::vector<std::string>{"Старт 17:03:09", "Остановка b <&> 17:03:15"}));
  EXPECT_EQ(run.notes, std::vector<std::string>{"отчет не сохранен: диск полон"});

  ASSERT_EQ(run.programs.size(), 3u);
  const ProgramRecord& a = run.programs[0];
  EXPECT_EQ(a.command, "a");
  ASSERT_EQ(a.lives.size(), 1u);
  EXPECT_EQ(a.lives[0].startMs, 200);
  EXPECT_EQ(a.lives[0].endMs, 3100);
  EXPECT_EQ(a.lives[0].end, LifeEnd::Crash);
  EXPECT_EQ(a.lives[0].pid, 100);
  EXPECT_EQ(a.keysSent, 1);
  EXPECT_EQ(a.crashes, 1);

  const ProgramRecord& b = run.programs[1];
  EXPECT_EQ(b.command, "b <&>");
  ASSERT_EQ(b.lives.size(), 2u);
  EXPECT_EQ(b.lives[0].end, LifeEnd::Kill) << "asked to close, and still there for the kill, which ended it";
  EXPECT_EQ(b.lives[0].endMs, 6000);
  EXPECT_EQ(b.lives[0].endTick, 20);
  EXPECT_EQ(b.lives[1].end, LifeEnd::Kill);
  EXPECT_EQ(b.lives[1].endMs, 20000) << "killed after the run's end: drawn to its end";
  EXPECT_EQ(b.launches, 2);
  EXPECT_EQ(b.keysSent, 1) << "the key to another process and the withheld keys are not its";

  const ProgramRecord& never = run.programs[2];
  EXPECT_EQ(never.slot, 3);
  EXPECT_EQ(never.command, "нет");
  EXPECT_TRUE(never.lives.empty());
  EXPECT_EQ(never.failedLaunches, 1);

  ASSERT_EQ(run.crashes.size(), 1u);
  const Crash& crash = run.crashes[0];
  EXPECT_EQ(crash.slot, 1);
  EXPECT_EQ(crash.command, "a");
  EXPECT_EQ(crash.ms, 3100);
  EXPECT_EQ(crash.tick, 6);
  EXPECT_EQ(crash.pid, 100);
  EXPECT_TRUE(crash.cause.signaled);
  EXPECT_EQ(crash.cause.code, 11);
  EXPECT_EQ(crash.lastKeys, (std::vector<std::string>{"Q", "F1", "0xBA"})) << "the exit's keys by name";

  ASSERT_EQ(run.failedLaunches.size(), 1u);
  EXPECT_EQ(run.failedLaunches[0].slot, 3);
  EXPECT_EQ(run.failedLaunches[0].code, 2);
  EXPECT_EQ(run.failedLaunches[0].error, "Файл не найден");
  EXPECT_EQ(run.failedLaunches[0].ms, 2202);

  ASSERT_EQ(run.pauses.size(), 2u);
  EXPECT_EQ(run.pauses[0].startMs, 200);
  EXPECT_EQ(run.pauses[0].lengthMs, 2000);
  EXPECT_FALSE(run.pauses[0].cutShort);
  EXPECT_EQ(run.pauses[1].startMs, 15500) << "it ended when it was journaled";
  EXPECT_EQ(run.pauses[1].lengthMs, 1500);
  EXPECT_EQ(run.pauses[1].askedMs, 2000);
  EXPECT_TRUE(run.pauses[1].cutShort);

  ASSERT_EQ(run.withheld.size(), 2u) << "ticks close together are one stretch";
  EXPECT_EQ(run.withheld[0].firstTick, 50);
  EXPECT_EQ(run.withheld[0].lastTick, 52);
  EXPECT_EQ(run.withheld[0].keys, 3);
  EXPECT_EQ(run.withheld[0].reason, "focus");
  EXPECT_EQ(run.withheld[1].firstTick, 80);
  EXPECT_EQ(run.withheld[1].firstMs, 16000);

  const RunTotals& t = run.totals;
  EXPECT_EQ(t.launches, 3);
  EXPECT_EQ(t.failedLaunches, 1);
  EXPECT_EQ(t.crashes, 1);
  EXPECT_EQ(t.exits, 0);
  EXPECT_EQ(t.closeRequests, 2);
  EXPECT_EQ(t.kills, 2);
  EXPECT_EQ(t.killedProcesses, 3);
  EXPECT_EQ(t.keys, 3);
  EXPECT_EQ(t.withheldKeys, 4);
  EXPECT_EQ(t.pointerMoves, 1);
  EXPECT_EQ(t.pauses, 2);
  EXPECT_EQ(t.pausesCutShort, 1);
  EXPECT_EQ(t.pausedMs, 3500);
}

// The pauses after launches in a row follow each other without a gap: each
// is a pause of its own, with what was asked of it, never one long pause.
TEST(RunRecord, PausesThatTouchAreEachAPauseOfItsOwn) {
  Lines j;
  j.Add(0, 0, "start", Start({"a", "b"}));
  j.Add(1, 0, "launch", Launch(1, "a", 33, 100));
  j.Add(1001, 0, "pause", JsonFields().Number("asked_ms", 1000).Number("lasted_ms", 1000).Flag("cut_short", false));
  j.Add(1001, 0, "launch", Launch(2, "b", 34, 200));
  j.Add(2001, 0, "pause", JsonFields().Number("asked_ms", 1000).Number("lasted_ms", 1000).Flag("cut_short", false));
  const RunRecord run = Read(j.text).runs.at(0);
  ASSERT_EQ(run.pauses.size(), 2u);
  EXPECT_EQ(run.pauses[0].startMs, 1);
  EXPECT_EQ(run.pauses[0].lengthMs, 1000);
  EXPECT_EQ(run.pauses[1].startMs, 1001) << "where the first ends";
  EXPECT_EQ(run.pauses[1].lengthMs, 1000);
  EXPECT_EQ(run.pauses[1].askedMs, 1000);
  EXPECT_EQ(run.totals.pauses, 2);
  EXPECT_EQ(run.totals.pausedMs, 2000);
}

TEST(RunRecord, ExitsWithACodeAndExitsTheJournalPlacesInNoLife) {
  Lines j;
  j.Add(0, 0, "start", Start({"a", "b", "c"}));
  j.Add(200, 1, "launch", Launch(1, "a", 33, 100));
  j.Add(201, 1, "launch", Launch(2, "b", 34, 200));
  j.Add(202, 1, "launch", Launch(3, "c", 35, 300));
  // These keys carry no process, so they go to the program launched last, in slot 3. Ticks 2 to 29
  // give 28 keys, more than the sixteen that are kept.
  for (int tick = 2; tick < 30; ++tick) j.Add(tick * 200, tick, "key", JsonFields().Number("vk", 'A' + tick % 26));
  j.Add(6000, 30, "exit",
        JsonFields()
            .Number("slot", 1)
            .Number("handle", 33)
            .Number("pid", 100)
            .Number("code", 0)
            .Flag("crash", false)
            .Numbers("keys", {}));
  // This exit has no keys field, unlike the one above with its empty list, so the crash takes its
  // last keys from those journaled earlier. It has a code and no signal, and the crash flag makes
  // it a crash.
  j.Add(6100, 30, "exit",
        JsonFields()
            .Number("slot", 3)
            .Number("handle", 35)
            .Number("pid", 300)
            .Number("code", 3221225477LL)
            .Flag("crash", true));
  // Neither the handle nor the process was ever launched. The crash is still recorded, under slot
  // 0, and counts in the total without ending a life.
  j.Add(6200, 31, "exit",
        JsonFields()
            .Null("slot")
            .Number("handle", 77)
            .Number("pid", 700)
            .Number("signal", 6)
            .Flag("crash", true)
            .Numbers("keys", {13}));
  const JournalRecord record = Read(j.text);
  const RunRecord& run = record.runs.at(0);
  EXPECT_EQ(run.programs[0].lives[0].end, LifeEnd::Exit) << "code 0 is no crash";
  EXPECT_EQ(run.programs[0].exits, 1);
  EXPECT_EQ(run.programs[2].lives[0].end, LifeEnd::Crash);
  EXPECT_EQ(run.programs[1].lives[0].end, LifeEnd::Open);
  EXPECT_EQ(EndOf(run, run.programs[1].lives[0]), 6200) << "open to the journal's last moment";
  ASSERT_EQ(run.crashes.size(), 2u);
  EXPECT_FALSE(run.crashes[0].cause.signaled);
  EXPECT_EQ(run.crashes[0].cause.code, 3221225477LL);
  EXPECT_EQ(run.crashes[0].pid, 300);
  // Without keys of its exit, the last keys the journal sent to it: all
  // went to the program launched last, and only the last sixteen are kept.
  ASSERT_EQ(run.crashes[0].lastKeys.size(), RunRecordBuilder::kKeysKept);
  // The last key was sent at tick 29, and 29 % 26 is 3, so it is "D".
  EXPECT_EQ(run.crashes[0].lastKeys.back(), std::string(1, static_cast<char>('A' + 29 % 26)));
  EXPECT_EQ(run.crashes[1].slot, 0) << "a crash of no known life or slot";
  EXPECT_EQ(run.crashes[1].lastKeys, std::vector<std::string>{"ENTER"});
  EXPECT_EQ(run.totals.crashes, 2);
  EXPECT_EQ(run.totals.exits, 1);
  EXPECT_EQ(run.endedBy, "") << "the journal ends before the run";
}

// A life the run stopped ends as its program's exit, journaled after the
// close request and the kill, says: closed, killed by name, killed with its
// launch, or crashed as it closed, which is a crash with the keys its own
// window took. Without such an exit, only what the run asked is known.
struct StoppedLifeCase {
  const char* name;
  const char* after;  // nullptr: no exit journaled
  bool signaled;
  int code;
  bool crash;
  LifeEnd end;
};

class StoppedLives : public testing::TestWithParam<StoppedLifeCase> {};

TEST_P(StoppedLives, EndAsTheirExitSays) {
  const StoppedLifeCase& c = GetParam();
  Lines j;
  j.Add(0, 0, "start", Start({"a"}));
  j.Add(200, 1, "launch", Launch(1, "a", 33, 100));
  j.Add(400, 2, "key", JsonFields().Number("vk", 'Q').Utf8("name", "Q").Number("pid", 101).Number("handle", 33));
  j.Add(600, 3, "key", JsonFields().Number("vk", 'W').Utf8("name", "W").Number("pid", 555).Flag("last", true));
  j.Add(6000, 30, "close", JsonFields().Number("slot", 1).Number("handle", 33));
  j.Add(6001, 30, "kill", JsonFields().Utf8("image", "a").Numbers("pids", {}));
  j.Add(6002, 30, "launch", Launch(1, "a", 34, 110));
  if (c.after) {
    JsonFields exit = JsonFields().Number("slot", 1).Number("handle", 33).Number("pid", 100);
    if (c.signaled) {
      exit.Number("signal", c.code);
    } else {
      exit.Number("code", c.code);
    }
    j.Add(6200, 31, "exit", exit.Utf8("after", c.after).Flag("crash", c.crash).Numbers("keys", {'Q'}));
  }
  const JournalRecord record = Read(j.text);
  const RunRecord& run = record.runs.at(0);
  const Life& life = run.programs.at(0).lives.at(0);
  EXPECT_EQ(life.end, c.end);
  EXPECT_EQ(life.endMs, 6000) << "the life ends at the run's request";
  EXPECT_EQ(run.programs[0].lives.at(1).end, LifeEnd::Open) << "the life after it goes on";
  EXPECT_EQ(run.programs[0].keysSent, 2) << "the key its window took, by the launch; the last one's, as before";
  ASSERT_EQ(run.crashes.size(), c.crash ? 1u : 0u);
  EXPECT_EQ(run.totals.crashes, c.crash ? 1 : 0);
  if (c.crash) {
    EXPECT_TRUE(run.crashes[0].whileClosing);
    EXPECT_EQ(run.crashes[0].lastKeys, std::vector<std::string>{"Q"});
    EXPECT_EQ(CrashCauseText(run.crashes[0]), "сигнал 6 (SIGABRT) при закрытии");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedLives,
    testing::Values(StoppedLifeCase{"Closed", "close", false, 0, false, LifeEnd::Closed},
                    StoppedLifeCase{"CrashedAsItClosed", "close", true, 6, true, LifeEnd::CrashClosing},
                    StoppedLifeCase{"KilledByName", "kill", true, 9, false, LifeEnd::Kill},
                    StoppedLifeCase{"KilledWithItsLaunch", "session", true, 9, false, LifeEnd::LaunchEnded},
                    StoppedLifeCase{"NotToldOfAnEarlierVersion", nullptr, false, 0, false, LifeEnd::CloseRequest}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunRecord, AJournalOfAnEarlierVersionWithoutCommandsPausesOrLines) {
  Lines j;
  // Without the commands, the two programs come from the count and have empty names until a launch
  // supplies one. The null minutes stay among the parameters as an empty text.
  j.Add(0, 0, "start", JsonFields().Number("seed", 1).Utf8("list", "L").Null("minutes").Number("programs", 2));
  // A null process becomes 0.
  j.Add(200, 1, "launch", JsonFields().Number("slot", 2).Utf8("command", "two").Number("result", 33).Null("pid"));
  j.Add(201, 1, "key", JsonFields().Number("vk", 'K'));
  j.Add(400, 2, "end");
  const JournalRecord record = Read(j.text);
  const RunRecord& run = record.runs.at(0);
  ASSERT_EQ(run.programs.size(), 2u) << "the count of programs names the slots";
  EXPECT_EQ(run.programs[0].command, "");
  EXPECT_EQ(run.programs[1].command, "two");
  EXPECT_EQ(run.programs[1].keysSent, 1) << "a key without its process goes to the program launched last";
  EXPECT_EQ(run.programs[1].lives[0].pid, 0);
  EXPECT_EQ(run.parameters[2], (std::pair<std::string, std::string>{"minutes", ""}));
  EXPECT_EQ(run.started, "");
  EXPECT_EQ(run.endedBy, "end");
}

// A Windows program that an exception ended: this version journals its
// code unsigned, with the status in hexadecimal and by its name; an
// earlier one journaled it as a negative number. Both read as the code
// Windows gave, and both reports say what it means.
TEST(RunRecord, AWindowsStatusCodeReadsAsTheSystemGaveItWhateverItsSign) {
  const std::string text = "код выхода 0xC0000005 (нарушение доступа)";
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "an earlier version's journal" : "this version's journal");
    JsonFields exit = JsonFields().Number("slot", 1).Number("handle", 33).Number("pid", 100);
    if (earlier) {
      exit.Number("code", -1073741819);
    } else {
      exit.Number("code", 3221225477LL).Utf8("status", "0xC0000005").Utf8("status_name", "STATUS_ACCESS_VIOLATION");
    }
    Lines j;
    j.Add(0, 0, "start", Start({"crashy"}));
    j.Add(200, 1, "launch", Launch(1, "crashy", 33, 100));
    j.Add(1400, 7, "exit", exit.Flag("crash", true).Numbers("keys", {}));
    const JournalRecord record = Read(j.text);
    const RunRecord& run = record.runs.at(0);
    ASSERT_EQ(run.crashes.size(), 1u);
    EXPECT_EQ(run.crashes[0].cause.code, 3221225477LL);
    EXPECT_EQ(run.programs[0].lives[0].end, LifeEnd::Crash);
    EXPECT_EQ(CrashCauseText(run.crashes[0]), text);
    EXPECT_NE(JunitXml(record).find("<failure message=\"" + text + "\" type=\"crash\">"), std::string::npos);
    EXPECT_NE(HtmlReport(record).find(text), std::string::npos);
  }
}

// Times count within each run, so the second start begins again at 0 and its run is 200 ms long,
// whatever the first one lasted.
TEST(RunRecord, EachStartBeginsARunAndEventsBeforeTheFirstAreCounted) {
  Lines j;
  j.Add(5, 0, "key", JsonFields().Number("vk", 'A'));
  j.Add(0, 0, "start", Start({"a"}));
  j.Add(200, 1, "launch", Launch(1, "a", 33, 100));
  j.Add(900, 4, "stop", JsonFields().Utf8("by", "start"));
  // Comes after the stop and still ends the life, while the run's length stays at the stop's 900
  // ms.
  j.Add(901, 4, "kill", JsonFields().Utf8("image", "a").Numbers("pids", {100}));
  j.Add(0, 0, "start", Start({"b", "c"}));
  j.Add(200, 1, "launch", Launch(1, "b", 34, 101));
  const JournalRecord record = Read(j.text + "garbage\n");
  EXPECT_EQ(record.eventsBeforeRun, 1);
  ASSERT_EQ(record.runs.size(), 2u);
  EXPECT_EQ(record.runs[0].programs[0].lives[0].end, LifeEnd::Kill);
  EXPECT_EQ(record.runs[0].durationMs, 900);
  EXPECT_EQ(record.runs[1].programs.size(), 2u);
  EXPECT_EQ(record.runs[1].programs[0].lives[0].handle, 34);
  EXPECT_EQ(record.runs[1].durationMs, 200);
  EXPECT_EQ(record.badLines, 1);
  EXPECT_EQ(record.badLineSamples, std::vector<std::string>{"строка 8: не JSON (байт 1)"});
}

// The expectations are mostly bounds and not exact values: what matters is that no life ends
// before it starts, no time goes below zero and nothing overflows, whatever the journal claims.
TEST(RunRecord, AJournalThatLiesGivesARecordThatHoldsTogether) {
  Lines j;
  j.Add(1000, 5, "start", Start({"a"}));
  j.Add(-50, -3, "launch", Launch(1, "a", 33, 100));  // time runs backwards
  // The largest 64-bit number as time and as tick: adding to it unchecked would overflow. The odd
  // key code does not keep the key from counting for process 100.
  j.Add(9223372036854775807LL, 9223372036854775807LL, "key", JsonFields().Number("vk", 300).Number("pid", 100));
  // Handle 33 is launched again before its first life was said to end, so that life is ended as
  // Unknown and the handle now means the new one.
  j.Add(10, 1, "launch", Launch(1, "a", 33, 100));       // the same handle again, its end unsaid
  // Adds to the launches, which come to 3, but makes no program: growing the list to reach slot
  // 9999 would let one bad line create thousands of empty programs.
  j.Add(20, 1, "launch", Launch(9999, "far", 40, 400));  // no slot of any list
  j.Add(30, 1, "close", JsonFields().Number("handle", 12345));
  // There is no slot, so the handle alone finds the life, the newer of the two. The signal is a
  // text and there is no crash flag, which leaves an ordinary exit.
  j.Add(40, 1, "exit", JsonFields().Number("handle", 33).Utf8("signal", "11"));
  // Taking such a length from the time of the event would put the start far below zero, so the
  // start is held at 0 or later. The negative time asked for becomes 0.
  j.Add(50, 1, "pause", JsonFields().Number("asked_ms", -5).Number("lasted_ms", 9223372036854775807LL));
  const JournalRecord record = Read(j.text);
  const RunRecord& run = record.runs.at(0);
  const auto& lives = run.programs.at(0).lives;
  ASSERT_EQ(lives.size(), 2u);
  EXPECT_EQ(lives[0].end, LifeEnd::Unknown);
  EXPECT_LE(lives[0].startMs, lives[0].endMs);
  EXPECT_LE(lives[1].startMs, lives[1].endMs);
  EXPECT_GE(lives[0].startMs, 1000) << "never before the run's start";
  EXPECT_EQ(lives[1].end, LifeEnd::Exit) << "a signal that is no number is no signal";
  EXPECT_LT(run.durationMs, 1LL << 50) << "times are bounded";
  EXPECT_EQ(run.programs.size(), 1u) << "a slot beyond any list is none";
  EXPECT_EQ(run.totals.launches, 3);
  ASSERT_EQ(run.pauses.size(), 1u);
  EXPECT_GE(run.pauses[0].startMs, 0);
  EXPECT_EQ(run.pauses[0].askedMs, 0);
  EXPECT_EQ(run.programs[0].keysSent, 1);
}

// Keys and pointer moves, a few a tick for half an hour, are counted and
// never kept: what the record holds is the same after them as before.
TEST(RunRecord, KeysAndPointerMovesAreCountedNotKept) {
  Lines head;
  head.Add(0, 0, "start", Start({"a", "b"}));
  head.Add(200, 1, "launch", Launch(1, "a", 33, 100));
  head.Add(201, 1, "launch", Launch(2, "b", 34, 200));
  RunRecordBuilder builder;
  // Line by line, as a run under way would give them.
  auto feed = [&](const Lines& lines) {
    std::size_t start = 0;
    for (std::size_t end; (end = lines.text.find('\n', start)) != std::string::npos; start = end + 1) {
      builder.AddLine(std::string_view(lines.text).substr(start, end - start));
    }
  };
  feed(head);
  // A copy, because the builder goes on changing its record; a reference could show the later
  // state and make the comparisons below compare the record with itself.
  const RunRecord before = builder.Record().runs.at(0);
  // Half an hour at five ticks a second, one every 200 ms: 9000 ticks. The loop runs from 2 to
  // 8999 and so sends 8998 keys and as many pointer moves.
  constexpr int kTicks = 30 * 60 * 5;
  for (int tick = 2; tick < kTicks; ++tick) {
    // A fresh journal for each tick, so that no line is fed twice.
    Lines t;
    // Even ticks go to process 100 and odd ones to 200, so the keys are spread over both programs
    // and their two counts must add up to the total.
    t.Add(tick * 200, tick, "key",
          JsonFields().Number("vk", 'A').Number("pid", 100 + 100 * (tick % 2)).Flag("last", true));
    t.Add(tick * 200, tick, "pointer", JsonFields().Number("dx", 4).Number("dy", 4));
    feed(t);
  }
  const RunRecord& after = builder.Record().runs.at(0);
  EXPECT_EQ(after.totals.keys, kTicks - 2);
  EXPECT_EQ(after.totals.pointerMoves, kTicks - 2);
  EXPECT_EQ(after.programs[0].keysSent + after.programs[1].keysSent, kTicks - 2);
  EXPECT_EQ(after.programs.size(), before.programs.size());
  EXPECT_EQ(after.programs[0].lives.size(), 1u);
  EXPECT_EQ(after.reportLines.size(), before.reportLines.size());
  EXPECT_EQ(after.crashes.size(), 0u);
  EXPECT_EQ(after.pauses.size(), 0u);
  EXPECT_EQ(after.withheld.size(), 0u);
  // Though nothing of them is kept, these events still move the run's end: 8999 * 200 = 1799800
  // ms.
  EXPECT_EQ(after.durationMs, (kTicks - 1) * 200);
}

}  // namespace

namespace {

// A sample line: for each launch, its slot, handle, rss and handles.
JsonFields SampleOf(const std::vector<std::array<std::int64_t, 4>>& rows) {
  std::vector<std::vector<std::optional<std::int64_t>>> out;
  for (const auto& [slot, handle, rss, handles] : rows) {
    out.push_back({slot, handle, 1, rss, std::nullopt, std::nullopt, 10, 1, handles, std::nullopt, std::nullopt});
  }
  return JsonFields().NumberRows("slots", out);
}

// Two lives of one program whose memory grows, a second program whose does
// not, a sample of a launch that no life knows, and a limit passed.
Lines SampledRun() {
  Lines j;
  j.Add(0, 0, "start", Start({"a", "b"}).Flag("sample", true).Utf8("limits", "rss=3000K"));
  j.Add(10, 1, "launch", Launch(1, "a", 33, 100));
  j.Add(11, 1, "launch", Launch(2, "b", 34, 200));
  j.Add(1000, 5, "sample", SampleOf({{1, 33, 1000, 5}, {2, 34, 500, 9}, {3, 77, 99999, 999}}));
  j.Add(2000, 10, "sample", SampleOf({{1, 33, 1800, 6}, {2, 34, 400, 9}}));
  j.Add(2500, 12, "close", JsonFields().Number("slot", 1).Number("handle", 33));
  j.Add(2501, 12, "kill", JsonFields().Utf8("image", "a").Numbers("pids", {100}));
  j.Add(2502, 12, "launch", Launch(1, "a", 35, 101));
  j.Add(3000, 15, "sample", SampleOf({{1, 35, 2500, 4}, {2, 34, 450, 9}}));
  j.Add(4000, 20, "sample", SampleOf({{1, 35, 3100, 8}, {2, 34, 450, 9}}));
  j.Add(4000, 20, "limit",
        JsonFields().Number("slot", 1).Number("handle", 35).Number("pid", 101).Utf8("kind", "rss").Number("value", 3100).Number("limit", 3000));
  j.Add(5000, 25, "stop", JsonFields().Utf8("by", "menu"));
  return j;
}

}  // namespace

TEST(RunRecord, SamplesGiveEachLifeItsPeaksEachProgramItsSeriesAndLimitsTheirFailures) {
  const RunRecord run = Read(SampledRun().text).runs.at(0);
  EXPECT_EQ(run.totals.samples, 4);
  ASSERT_EQ(run.programs.size(), 2u);
  const ProgramRecord& a = run.programs[0];
  ASSERT_EQ(a.lives.size(), 2u);
  EXPECT_EQ(a.lives[0].peaks.rssKib, 1800);
  EXPECT_EQ(a.lives[1].peaks.rssKib, 3100);
  EXPECT_EQ(a.lives[1].peaks.handles, 8);
  EXPECT_FALSE(a.lives[1].peaks.gdi) << "null in every sample: not known";
  EXPECT_EQ(PeakOf(a, &UsePeaks::rssKib), 3100);
  EXPECT_EQ(GrowthOf(a, &UsePeaks::rssKib), 1300) << "the last life's peak against the first's";
  EXPECT_EQ(GrowthOf(a, &UsePeaks::handles), 2);
  EXPECT_FALSE(GrowthOf(run.programs[1], &UsePeaks::rssKib)) << "one life has no growth across lives";
  ASSERT_EQ(a.use.points.size(), 4u) << "over both lives";
  EXPECT_EQ(a.use.points[2].ms, 3000);
  EXPECT_EQ(a.use.points[2].rssKib, 2500);
  EXPECT_EQ(run.programs[1].use.points.size(), 4u) << "the launch no life knows is left out";
  ASSERT_EQ(run.limitsPassed.size(), 1u);
  EXPECT_EQ(run.limitsPassed[0].slot, 1);
  EXPECT_EQ(run.limitsPassed[0].command, "a");
  EXPECT_EQ(run.limitsPassed[0].pid, 101);
  EXPECT_EQ(LimitText(run.limitsPassed[0]), "превысила предел памяти: 3,03 МиБ при пределе 2,93 МиБ");
  EXPECT_EQ(a.limitsPassed, 1);
}

TEST(RunRecord, ALongRunsSeriesStaysBoundedAndKeepsItsPeaks) {
  UseSeries series;
  const std::size_t samples = UseSeries::kMaxPoints * 5 + 3;
  for (std::size_t i = 0; i < samples; ++i) {
    series.Add(UsePoint{static_cast<std::int64_t>(i) * 1000, static_cast<std::int64_t>(i == 777 ? 1 << 20 : i % 50),
                        std::nullopt, std::nullopt});
  }
  EXPECT_LE(series.points.size(), UseSeries::kMaxPoints);
  EXPECT_GE(series.points.size(), UseSeries::kMaxPoints / 2);
  std::int64_t most = 0;
  for (const auto& p : series.points) most = std::max<std::int64_t>(most, p.rssKib.value_or(0));
  EXPECT_EQ(most, 1 << 20) << "a peak of one sample survives every merge";
  for (std::size_t i = 1; i < series.points.size(); ++i) EXPECT_LT(series.points[i - 1].ms, series.points[i].ms);
}

TEST(RunRecord, TheReportsOfASampledRunCarryPeaksGrowthsAndLimitFailures) {
  const JournalRecord record = Read(SampledRun().text);
  const std::string junit = JunitXml(record);
  EXPECT_NE(junit.find("<property name=\"peak_rss_kib\" value=\"3100\"/>"), std::string::npos) << junit;
  EXPECT_NE(junit.find("<property name=\"rss_growth_kib\" value=\"1300\"/>"), std::string::npos) << junit;
  EXPECT_NE(junit.find("<property name=\"peak_handles\" value=\"9\"/>"), std::string::npos) << "b's";
  EXPECT_NE(junit.find("<failure message=\"превысила предел памяти: 3,03 МиБ при пределе 2,93 МиБ\" type=\"limit\">"),
            std::string::npos)
      << junit;
  EXPECT_NE(junit.find("failures=\"1\""), std::string::npos);
  const std::string html = HtmlReport(record);
  EXPECT_NE(html.find("data-ms=\"1000 2000 3000 4000\" data-rss-kib=\"1000 1800 2500 3100\" data-handles=\"5 6 4 8\""),
            std::string::npos)
      << "a's samples over both lives";
  EXPECT_NE(html.find("<path class=\"limit\""), std::string::npos);
  EXPECT_NE(html.find("+1,27 МиБ"), std::string::npos) << "a's growth in the table";
  EXPECT_NE(html.find("verdict bad"), std::string::npos) << "a limit passed fails the run";
}

// A hang answered, a hang that lasts until the run kills its program, and
// one that lasts to where the journal ends: each as long as its silence.
TEST(RunRecordHangs, EachLastsFromItsSilenceToItsAnswerItsLifesEndOrTheJournalsEnd) {
  Lines j;
  j.Add(0, 0, "start", Start({"a", "b"}).Number("hang_after_ms", 2000));
  j.Add(10, 1, "launch", Launch(1, "a", 33, 100));
  j.Add(11, 1, "launch", Launch(2, "b", 34, 200));
  j.Add(3000, 15, "hang", JsonFields().Number("slot", 1).Number("handle", 33).Number("pid", 100).Number("window", 0x400001).Number("since", 900));
  j.Add(5000, 25, "answered", JsonFields().Number("slot", 1).Number("handle", 33).Number("since", 900).Number("lasted_ms", 4100));
  j.Add(6000, 30, "hang", JsonFields().Number("slot", 1).Number("handle", 33).Number("window", 0x400001).Number("since", 5500));
  j.Add(7000, 35, "close", JsonFields().Number("slot", 1).Number("handle", 33));
  j.Add(8000, 40, "hang", JsonFields().Number("slot", 2).Number("handle", 34).Number("window", 0x600001).Number("since", 9999));
  j.Add(9000, 45, "pause", JsonFields().Number("asked_ms", 0).Number("lasted_ms", 0).Flag("cut_short", false));
  const RunRecord run = Read(j.text).runs.at(0);
  ASSERT_EQ(run.hangs.size(), 3u);
  EXPECT_EQ(run.totals.hangs, 3);
  EXPECT_EQ(run.programs[0].hangs, 2);
  EXPECT_TRUE(run.hangs[0].answered);
  EXPECT_EQ(run.hangs[0].command, "a");
  EXPECT_EQ(run.hangs[0].pid, 100);
  EXPECT_EQ(HangLengthMs(run, run.hangs[0]), 4100);
  EXPECT_FALSE(run.hangs[1].answered);
  EXPECT_EQ(run.hangs[1].pid, 100) << "the life's process, where the hang names none";
  EXPECT_EQ(HangLengthMs(run, run.hangs[1]), 1500) << "to the close that ended its life";
  EXPECT_EQ(run.hangs[2].sinceMs, 8000) << "a silence from after it was found is taken as the finding's moment";
  EXPECT_EQ(HangLengthMs(run, run.hangs[2]), 1000) << "still hung where the journal ends";
  EXPECT_EQ(HangText(run.hangs[0], 4100), "зависла: окно 0x400001 не отвечало 4.100 с, затем ответило");
}
