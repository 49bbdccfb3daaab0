// The scripted run around the window, over a fake desktop: replays with a
// seed, the journal, crash detection, the dry run, the stop key, the report
// and the quit at the end.
#include <QJsonArray>
#include <algorithm>
#include <fstream>
#include <thread>
#include <set>

#include "failing_file_calls.h"
#include "file_bytes.h"
#include "form_fixture.h"
#include "json_numbers.h"
#include "main/scripting/run_options.h"
#include "scripted_random.h"
#include "scripted_rig.h"
#include "wait_for.h"

namespace {

using Program = ScriptedRig::Program;

// ---- Samples ---------------------------------------------------------------

desktop::ResourceSample Using(std::int64_t rssKib, std::int64_t handles) {
  desktop::ResourceSample s;
  s.known = true;
  s.processes = 1;
  s.rssKib = rssKib;
  s.handles = handles;
  return s;
}

// The events of a journal that the sampler's thread may be writing: a
// last line not yet ended is not read.
std::vector<QJsonObject> EndedLines(const ScriptedRig& rig, const char* name) {
  std::string text = ReadBytes(rig.workDir / "journal.jsonl");
  text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  std::vector<QJsonObject> out;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    const QJsonObject e = QJsonDocument::fromJson(QByteArray::fromStdString(text.substr(from, end - from))).object();
    if (e["event"].toString() == name) out.push_back(e);
  }
  return out;
}

TEST(ScriptedSamples, EachRoundIsOneLineAndALimitPassedIsJournaledOnceFailsTheRunAndEndsNothing) {
  using namespace std::chrono_literals;
  ScriptedRandom random;
  random.numbers = {0, 50, 60};
  ScriptedRig rig(random, false, {}, [](ScriptedRunSettings& s) {
    s.sample = true;
    s.limits.rssKib = 1000;
    s.limits.handles = 50;
    s.samplePeriod = 20ms;
  });
  {
    std::lock_guard lock(rig.desk.samplesMutex);
    rig.desk.samples[1001] = Using(500, 10);  // 1002 is not known
  }
  rig.WriteList({{"alpha", "A", "", "alpha"}, {"beta", "B", "", "beta"}});
  rig.Start("2", 0);
  for (int i = 0; i < 3; ++i) rig.Tick();
  ASSERT_TRUE(WaitFor([&] { return EndedLines(rig, "sample").size() >= 2; }));
  for (const auto& e : EndedLines(rig, "sample")) {
    const QJsonArray rows = e["slots"].toArray();
    ASSERT_EQ(rows.size(), 1) << "the launch the desktop knows nothing of is left out";
    const QJsonArray row = rows[0].toArray();
    EXPECT_EQ(row[0], 1);
    EXPECT_EQ(row[1], 1001);
    EXPECT_EQ(row[3], 500);
    EXPECT_EQ(row[8], 10);
    EXPECT_TRUE(row[9].isNull()) << "GDI objects not known";
  }
  EXPECT_TRUE(EndedLines(rig, "limit").empty());
  EXPECT_EQ(rig.ExitStatus(), 0);

  {
    std::lock_guard lock(rig.desk.samplesMutex);
    rig.desk.samples[1001] = Using(1500, 60);
    rig.desk.samples[1002] = Using(100, 51);
  }
  ASSERT_TRUE(WaitFor([&] { return EndedLines(rig, "limit").size() >= 3; }));
  const std::size_t samples = EndedLines(rig, "sample").size();
  ASSERT_TRUE(WaitFor([&] { return EndedLines(rig, "sample").size() >= samples + 3; }));
  const auto rows = EndedLines(rig, "sample").back()["slots"].toArray();
  EXPECT_EQ(rows.size(), 2) << "one line for all slots";
  std::set<std::string> passed;
  for (const auto& l : EndedLines(rig, "limit")) {
    passed.insert(std::to_string(l["pid"].toInt()) + " " + l["kind"].toString().toStdString() + " " +
                  std::to_string(l["value"].toInt()) + ">" + std::to_string(l["limit"].toInt()));
  }
  EXPECT_EQ(passed, (std::set<std::string>{"1001 rss 1500>1000", "1001 handles 60>50", "1002 handles 51>50"}))
      << "once for each limit of each launch, however many samples pass it";
  EXPECT_EQ(EndedLines(rig, "limit").size(), 3u);
  EXPECT_EQ(rig.ExitStatus(), 3) << "a failure as a crash is";
  rig.Tick();
  EXPECT_TRUE(rig.Events("exit").empty() && rig.Events("close").empty()) << "the programs live on";

  rig.Stop();
  const std::size_t atStop = EndedLines(rig, "sample").size();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(EndedLines(rig, "sample").size(), atStop) << "nothing is sampled once the run is over";
}

// ---- Hangs ----------------------------------------------------------------

desktop::Answers Silent(std::int64_t ms) {
  desktop::Answers a;
  a.watch = desktop::Answers::Watch::Watched;
  a.window = 0x400001;
  a.silentMs = ms;
  return a;
}

TEST(ScriptedHangs, ASilentWindowIsAHangOnceItsAnswerEndsItAndKillHungEndsItsLifeAtTheNextTick) {
  using namespace std::chrono_literals;
  ScriptedRandom random;
  random.numbers = {0, 50, 60};
  int reached = 0;
  ScriptedRunActions actions;
  actions.failuresReached = [&] { ++reached; };
  ScriptedRig rig(random, false, std::move(actions), [](ScriptedRunSettings& s) {
    s.hangAfterMs = 2000;
    s.answerPeriod = 20ms;
    s.killHung = true;
    s.closeWaitMs = 60000;  // a hung program's life ends without it
    s.stopAfterFailures = 2;
  });
  rig.desk.watchesAnswers = true;
  {
    std::lock_guard lock(rig.desk.answersMutex);
    rig.desk.answers[1001] = Silent(0);
    rig.desk.answers[1002].watch = desktop::Answers::Watch::NotWatched;
  }
  rig.WriteList({{"alpha", "A", "", "alpha"}, {"beta", "B", "", "beta"}});
  rig.Start("2", 0);
  rig.Tick();
  ASSERT_TRUE(WaitFor([&] { return EndedLines(rig, "watch").size() >= 2; }));
  std::set<std::string> watched;
  for (const auto& w : EndedLines(rig, "watch")) {
    watched.insert(std::to_string(w["slot"].toInt()) + " " + w["answers"].toString().toStdString());
  }
  EXPECT_EQ(watched, (std::set<std::string>{"1 watched", "2 not watched"}));
  EXPECT_EQ(rig.ExitStatus(), 0);

  {
    std::lock_guard lock(rig.desk.answersMutex);
    rig.desk.answers[1001] = Silent(1999);
  }
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(EndedLines(rig, "hang").empty()) << "not before the time of --hang-after";
  {
    std::lock_guard lock(rig.desk.answersMutex);
    rig.desk.answers[1001] = Silent(2500);
  }
  ASSERT_TRUE(WaitFor([&] { return !EndedLines(rig, "hang").empty(); }));
  std::this_thread::sleep_for(100ms);
  const auto hangs = EndedLines(rig, "hang");
  ASSERT_EQ(hangs.size(), 1u) << "once, however long it lasts";
  EXPECT_EQ(hangs[0]["slot"], 1);
  EXPECT_EQ(hangs[0]["handle"], 1001);
  EXPECT_EQ(hangs[0]["window"], 0x400001);
  EXPECT_EQ(hangs[0]["kill"], true);
  EXPECT_EQ(hangs[0]["silent_ms"], 2500);
  EXPECT_EQ(hangs[0]["since"].toInteger(), std::max<std::int64_t>(0, hangs[0]["ms"].toInteger() - 2500))
      << "silent since, at the run's start at the earliest";
  EXPECT_EQ(rig.ExitStatus(), 3) << "a failure as a crash is";
  EXPECT_EQ(reached, 0) << "one failure of the two";

  rig.desk.calls.clear();
  rig.Tick();
  const auto& calls = rig.desk.calls;
  const auto close = std::find(calls.begin(), calls.end(), "close 1001");
  ASSERT_NE(close, calls.end()) << "the hung life ends at the next tick";
  EXPECT_NE(std::find(close, calls.end(), "launch alpha"), calls.end()) << "and the program is launched again";
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("pause", 0) == 0 && c != "pause 0"; }), 0)
      << "no wait for a hung program's close";

  // The new life hangs and answers: the answer ends the hang, which counts still.
  {
    std::lock_guard lock(rig.desk.answersMutex);
    rig.desk.answers[1003] = Silent(4000);
  }
  ASSERT_TRUE(WaitFor([&] { return EndedLines(rig, "hang").size() >= 2; }));
  EXPECT_EQ(reached, 1) << "the second failure asks for the stop, once";
  {
    std::lock_guard lock(rig.desk.answersMutex);
    rig.desk.answers[1003] = Silent(300);
  }
  ASSERT_TRUE(WaitFor([&] { return !EndedLines(rig, "answered").empty(); }));
  const auto answered = EndedLines(rig, "answered")[0];
  EXPECT_EQ(answered["handle"], 1003);
  EXPECT_EQ(answered["since"], EndedLines(rig, "hang")[1]["since"]);
  rig.run->StopForFailures([&] { rig.Stop(); });
  EXPECT_EQ(rig.Events("stop").at(0)["by"], "failures");
  EXPECT_EQ(reached, 1);
}

TEST(ScriptedHangs, ADesktopThatCannotAskSaysHangsAreNotKnown) {
  ScriptedRandom random;
  random.numbers = {0, 50};
  ScriptedRig rig(random, false, {}, [](ScriptedRunSettings& s) { s.hangAfterMs = 5000; });
  rig.WriteList({{"alpha", "A", "", "alpha"}});
  rig.Start("2", 0);
  rig.Tick();
  rig.Stop();
  EXPECT_EQ(rig.Events("start").at(0)["hangs"], "not known");
  EXPECT_EQ(rig.Events("start").at(0)["hang_after_ms"], 5000);
  EXPECT_EQ(rig.Events("launch").at(0)["hang_watch"], "not known");
}

TEST(ScriptedHangs, RelaunchAfterCrashEndsACrashedLifeAtTheTickThatFoundIt) {
  ScriptedRandom random;
  random.numbers = {0, 50, 60, 70};
  ScriptedRig rig(random, false, {}, [](ScriptedRunSettings& s) { s.relaunchAfterCrash = true; });
  rig.WriteList({{"alpha", "A", "", "alpha"}});
  rig.Start("2", 0);
  rig.Tick();
  rig.desk.SimulateExit(1001, true, 11);
  rig.desk.calls.clear();
  rig.Tick();
  EXPECT_NE(std::find(rig.desk.calls.begin(), rig.desk.calls.end(), "launch alpha"), rig.desk.calls.end())
      << "a new life at once";
  EXPECT_EQ(rig.Events("launch").size(), 2u);
  EXPECT_EQ(rig.ExitStatus(), 3);
}

// ---- Replays ---------------------------------------------------------------

struct Recorded {
  std::vector<std::string> calls;    // the desktop's call log
  std::vector<std::string> journal;  // the journal's lines without their milliseconds
};

// A run of one minute with a second's delay, the pointer brought over the
// pad every seventh tick, until it ends by itself.
Recorded RunWithSeed(std::uint32_t seed) {
  ClockSeededRandom random(seed);
  ScriptedRig rig(random);
  rig.WriteList({{"alpha", "AB", "SHIFT CTRL PAUSE", "alpha"}, {"beta", "12 ", "F1", "beta"}, {"gamma", "XYZ", "", "gamma"}});
  rig.Start("1", 1);
  for (int tick = 0; rig.form->RunActive && tick < 1000; ++tick) {
    if (tick % 7 == 0) rig.form->Panel4MouseMove(nullptr, {}, 20 + tick % 40, 30 + tick % 50);
    rig.Tick();
  }
  EXPECT_FALSE(rig.form->RunActive);
  Recorded out{rig.desk.calls, {}};
  for (QJsonObject event : rig.Journal()) {
    // The moments and the time a pause really took are the clock's, not the seed's.
    event.remove("ms");
    event.remove("lasted_ms");
    event.remove("list");  // each run has a folder of its own
    out.journal.push_back(QJsonDocument(event).toJson(QJsonDocument::Compact).toStdString());
  }
  return out;
}

TEST(ScriptedReplay, OneSeedGivesTheSameCallsTickForTickAndAnotherSeedOthers) {
  const Recorded first = RunWithSeed(7);
  const Recorded again = RunWithSeed(7);
  const Recorded other = RunWithSeed(8);
  EXPECT_EQ(first.calls, again.calls);
  EXPECT_EQ(first.journal, again.journal);
  EXPECT_NE(first.calls, other.calls);

  // The run was long enough to stop and relaunch, press keys and move the pointer.
  auto count = [&](const char* prefix) {
    return std::count_if(first.calls.begin(), first.calls.end(), [&](const std::string& c) { return c.starts_with(prefix); });
  };
  EXPECT_GT(count("launch "), 3);
  EXPECT_GT(count("close "), 0);
  EXPECT_GT(count("key "), 400);
  EXPECT_GT(count("pointer "), 30);
  ASSERT_FALSE(first.journal.empty());
  EXPECT_NE(first.journal.front().find("\"seed\":7"), std::string::npos) << first.journal.front();
  EXPECT_NE(first.journal.front().find("\"drawn_before\":0"), std::string::npos);
}

TEST(ScriptedReplay, TheRunNeverHoldsTwoKeysSoItNeverMakesTheStopChord) {
  const Recorded run = RunWithSeed(7);
  std::string held;
  std::set<std::string> pressed;
  for (const auto& c : run.calls) {
    if (!c.starts_with("key ")) continue;
    const std::string key = c.substr(4, 4);
    if (c.ends_with(" down")) {
      EXPECT_EQ(held, "") << key << " pressed while " << held << " is down";
      held = key;
      pressed.insert(key);
    } else {
      held.clear();
    }
  }
  for (const char* key : {"0x10", "0x11", "0x13"}) EXPECT_EQ(pressed.count(key), 1u) << "SHIFT, CTRL and PAUSE pressed";
}

// ---- The journal and crash detection -----------------------------------------

// The start names the run for reports that put many runs side by side: by
// --label, else by its host and seed; and the host it ran on.
TEST(ScriptedJournal, TheStartNamesTheRunByItsLabelAndItsHost) {
  struct Case {
    const char* name;
    std::string label, host;
    std::string journaled;  // the start's label
  };
  const Case cases[] = {
      {"the host and the seed", "", "node07", "node07-seed0"},
      {"the label given", "узел 7 / shard 3", "node07", "узел 7 / shard 3"},
      {"no host known", "", "", "seed0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRandom random;
    ScriptedRig rig(random, false, {}, [&](ScriptedRunSettings& settings) {
      settings.label = c.label;
      settings.host = c.host;
    });
    rig.WriteList({{"one", "K", "", "one"}});
    rig.Start("1", 0);
    rig.Stop();
    const QJsonObject start = rig.Events("start").at(0);
    EXPECT_EQ(start["label"].toString().toStdString(), c.journaled);
    EXPECT_EQ(start.contains("host"), !c.host.empty());
    if (!c.host.empty()) EXPECT_EQ(start["host"].toString().toStdString(), c.host);
  }
}

TEST(ScriptedJournal, EveryEventOfARunWithItsTickAndFields) {
  ScriptedRandom random;
  random.numbers = {0, 50};  // lives of 100 and 150 ticks
  ScriptedRig rig(random);
  rig.WriteList({{"Блокнот \"1\"", "K", "", "Блокнот \"1\""}, {"second", "Q", "", "second"}});
  rig.Start("2", 0);
  for (int i = 0; i < 101; ++i) rig.Tick();
  rig.form->Panel4MouseMove(nullptr, {}, 20, 30);
  rig.Tick();
  rig.Stop();

  const auto journal = rig.Journal();
  ASSERT_GE(journal.size(), 5u);
  const QJsonObject start = journal.front();
  EXPECT_EQ(start["event"], "start");
  EXPECT_EQ(start["tick"], 0);
  EXPECT_EQ(start["started"].toString().toStdString(), Iso8601LocalTime(ScriptedRig::kStarted))
      << "the wall clock's time";
  EXPECT_EQ(start["minutes"], "2");
  EXPECT_EQ(start["delay"], 0);
  EXPECT_EQ(start["run_ticks"], 600);
  EXPECT_EQ(start["programs"], 2);
  EXPECT_EQ(start["commands"].toArray(), (QJsonArray{"Блокнот \"1\"", "second"})) << "every program of the list";
  EXPECT_EQ(start["dry_run"], false);
  EXPECT_TRUE(start["list"].toString().endsWith("programs.sps"));

  const auto launches = rig.Events("launch");
  ASSERT_EQ(launches.size(), 3u) << "both at the first tick, the first again at its life's end";
  EXPECT_EQ(launches[0]["command"], "Блокнот \"1\"") << "code page 1251 turned into UTF-8, quotes escaped";
  EXPECT_EQ(launches[0]["slot"], 1);
  EXPECT_EQ(launches[0]["result"], 1001);
  EXPECT_EQ(launches[0]["pid"], 1001);
  EXPECT_EQ(launches[0]["tick"], 1);
  EXPECT_EQ(launches[2]["slot"], 1);
  EXPECT_EQ(launches[2]["tick"], 101);

  const auto closes = rig.Events("close");
  ASSERT_EQ(closes.size(), 3u) << "the tick's, then the stop's two";
  EXPECT_EQ(closes[0]["slot"], 1);
  EXPECT_EQ(closes[0]["handle"], 1001);
  const auto kills = rig.Events("kill");
  ASSERT_EQ(kills.size(), 3u);
  // The lower-case Cyrillic name of the process matches no name on the NT
  // family: its launch ends it instead.
  EXPECT_EQ(kills[0]["image"], "Блокнот \"1\"");
  EXPECT_EQ(Numbers(kills[0]["pids"]), std::vector<std::int64_t>{});
  EXPECT_EQ(kills[2]["image"], "second");
  EXPECT_EQ(Numbers(kills[2]["pids"]), std::vector<std::int64_t>{1002});

  const auto keys = rig.Events("key");
  EXPECT_EQ(keys.size(), 102u) << "one a tick";
  EXPECT_EQ(keys.front()["vk"], 'Q');
  const auto moves = rig.Events("pointer");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0]["tick"], 102);
  EXPECT_EQ(rig.Events("stop").size(), 1u);
  EXPECT_EQ(rig.Events("stop")[0]["by"], "menu");
  const auto exits = rig.Events("exit");
  EXPECT_EQ(exits.size(), 3u) << "each life's end, once its program is gone";
  for (const auto& exit : exits) {
    EXPECT_TRUE(exit.contains("after")) << "every program ended by the run's own hand";
    EXPECT_EQ(exit["crash"], false);
  }
  EXPECT_EQ(rig.ExitStatus(), 0);
  for (const auto& e : journal) EXPECT_TRUE(e.contains("ms") && e.contains("tick")) << e["event"].toString().toStdString();

  // The report's lines, each where the run made it: the start's after the start line.
  std::vector<std::string> lines;
  for (const auto& e : rig.Events("line")) lines.push_back(e["text"].toString().toStdString());
  EXPECT_EQ(lines, CrLfLines(cp1251::ToUtf8(rig.form->Memo1->Text())));
  EXPECT_EQ(journal[1]["event"], "line");
  EXPECT_TRUE(journal[1]["text"].toString().startsWith("Старт "));
  EXPECT_EQ(journal[2]["event"], "line");
  EXPECT_TRUE(journal[2]["text"].toString().startsWith("Запуск Блокнот \"1\" ")) << "before its launch";
  EXPECT_EQ(journal[3]["event"], "launch");
}

// The window system the run works on, and what the desktop cannot do
// there, where it tells them; a desktop that tells neither adds nothing.
TEST(ScriptedJournal, TheStartNamesTheWindowSystemAndItsLimits) {
  struct Case {
    const char* name;
    std::string kind, limits;
  };
  const Case cases[] = {
      {"X11, all of it done", "x11", ""},
      {"a compositor that cannot say where keys go", "wayland", "композитор не говорит, куда идут клавиши"},
      {"a desktop that tells nothing", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRandom random;
    ScriptedRig rig(random);
    rig.desk.windowSystem = c.kind;
    rig.desk.limits = c.limits;
    rig.WriteList({{"first", "K", "", "first"}});
    rig.Start("1", 0);
    rig.Stop();
    const auto starts = rig.Events("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].contains("desktop"), !c.kind.empty());
    EXPECT_EQ(starts[0]["desktop"].toString().toStdString(), c.kind);
    EXPECT_EQ(starts[0].contains("desktop_limits"), !c.limits.empty());
    EXPECT_EQ(starts[0]["desktop_limits"].toString().toStdString(), c.limits);
  }
}

TEST(ScriptedJournal, AKeyNamesItselfAndWhereItWentAndAWithheldKeyWhyItWasNotPressed) {
  ScriptedRandom random;
  random.numbers = {0};  // a life of 100 ticks; the keys drawn after it are the pool's first but one
  ScriptedRig rig(random);
  rig.WriteList({{"alpha", "K", "F1", "alpha"}});
  rig.Start("1", 0);
  rig.desk.keyTarget = {false, 1001, true};
  rig.Tick();
  random.numbers = {1};
  rig.desk.keyTarget = {false, 4242, false};
  rig.Tick();
  rig.desk.keyTarget = {true, 777, false};
  rig.desk.calls.clear();
  rig.Tick();
  EXPECT_TRUE(std::none_of(rig.desk.calls.begin(), rig.desk.calls.end(),
                           [](const std::string& c) { return c.starts_with("key "); }))
      << "the withheld key is neither pressed nor released";
  rig.desk.keyTarget = {};
  rig.Tick();
  rig.Stop();

  struct Expected {
    const char* why;
    int vk;
    const char* name;
    QJsonValue pid, last, withheld;
  };
  const Expected expected[] = {
      {"the program launched last", 'K', "K", 1001, true, QJsonValue::Undefined},
      {"another program", 0x70, "F1", 4242, false, QJsonValue::Undefined},
      {"the simulator's own window", 'K', "K", QJsonValue::Undefined, QJsonValue::Undefined, "own window"},
      {"no window known", 'K', "K", QJsonValue::Null, false, QJsonValue::Undefined},
  };
  const auto keys = rig.Events("key");
  ASSERT_EQ(keys.size(), std::size(expected));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(expected[i].why);
    EXPECT_EQ(keys[i]["vk"], expected[i].vk);
    EXPECT_EQ(keys[i]["name"], expected[i].name);
    EXPECT_EQ(keys[i]["pid"], expected[i].pid);
    EXPECT_EQ(keys[i]["last"], expected[i].last);
    EXPECT_EQ(keys[i]["withheld"], expected[i].withheld);
  }
}

TEST(ScriptedJournal, AProgramThatEndsByItselfIsAnUnexpectedExitAndACrashWithASignalOrACode) {
  ScriptedRandom random;
  random.numbers = {0, 50, 60};
  ScriptedRig rig(random);
  rig.WriteList({{"crashy", "K", "", "crashy"}, {"quitter", "Q", "", "quitter"}, {"failing", "F", "", "failing"}});
  rig.Start("2", 0);
  // The keys go to the first program's window for three ticks, then to
  // the one launched last.
  rig.desk.keyTarget = {false, 1001, false, 1001};
  for (int i = 0; i < 3; ++i) rig.Tick();
  rig.desk.keyTarget = {false, 1003, true, 1003};
  for (int i = 0; i < 3; ++i) rig.Tick();
  rig.desk.SimulateExit(1001, true, 11);
  rig.desk.SimulateExit(1002, false, 0);
  rig.Tick();
  EXPECT_EQ(rig.ExitStatus(), 3);
  rig.desk.SimulateExit(1003, false, 2);
  rig.Tick();
  rig.Stop();

  const auto exits = rig.Events("exit");
  ASSERT_EQ(exits.size(), 3u);
  EXPECT_EQ(exits[0]["slot"], 1);
  EXPECT_EQ(exits[0]["command"], "crashy");
  EXPECT_EQ(exits[0]["pid"], 1001);
  EXPECT_EQ(exits[0]["signal"], 11);
  EXPECT_EQ(exits[0]["crash"], true);
  EXPECT_EQ(exits[0]["tick"], 7);
  EXPECT_EQ(Numbers(exits[0]["keys"]), std::vector<std::int64_t>(3, 'F')) << "the keys its own window took";
  EXPECT_FALSE(exits[0].contains("after")) << "it ended by itself";
  EXPECT_EQ(exits[1]["slot"], 2);
  EXPECT_EQ(exits[1]["code"], 0);
  EXPECT_FALSE(exits[1].contains("signal"));
  EXPECT_EQ(exits[1]["crash"], false) << "an exit of its own with code 0 is no crash";
  EXPECT_EQ(exits[2]["code"], 2);
  EXPECT_EQ(exits[2]["crash"], true);
  EXPECT_EQ(Numbers(exits[2]["keys"]), std::vector<std::int64_t>(4, 'F')) << "not those another window took";
  EXPECT_TRUE(rig.run->Crashed());
  EXPECT_EQ(rig.ExitStatus(), 3);
}

// A Windows program that an exception ended: its code unsigned, as the
// system gives it, with the status in hexadecimal and by its name where
// the table has one; a code that is no status has neither.
TEST(ScriptedJournal, AWindowsStatusCodeIsJournaledInHexadecimalWithItsName) {
  ScriptedRandom random;
  random.numbers = {0, 50, 60};
  ScriptedRig rig(random);
  rig.WriteList({{"crashy", "K", "", "crashy"}, {"unnamed", "U", "", "unnamed"}, {"hresult", "H", "", "hresult"}});
  rig.Start("2", 0);
  rig.Tick();
  rig.desk.SimulateExit(1001, false, 0xC0000005);
  rig.desk.SimulateExit(1002, false, 0xC0001234);
  rig.desk.SimulateExit(1003, false, 0x80070005);
  rig.Tick();
  rig.Stop();

  const auto exits = rig.Events("exit");
  ASSERT_EQ(exits.size(), 3u);
  EXPECT_EQ(exits[0]["code"].toInteger(), 3221225477LL);
  EXPECT_EQ(exits[0]["status"], "0xC0000005");
  EXPECT_EQ(exits[0]["status_name"], "STATUS_ACCESS_VIOLATION");
  EXPECT_EQ(exits[1]["status"], "0xC0001234");
  EXPECT_FALSE(exits[1].contains("status_name")) << "a status the table does not name";
  EXPECT_EQ(exits[2]["code"].toInteger(), 2147942405LL);
  EXPECT_FALSE(exits[2].contains("status")) << "an HRESULT is no status";
  for (const auto& exit : exits) EXPECT_EQ(exit["crash"], true);
  EXPECT_EQ(rig.ExitStatus(), 3);
}

TEST(ScriptedJournal, ExitsTheRunCausedAreNotCounted) {
  ScriptedRandom random;
  random.numbers = {0, 50, 50};
  ScriptedRig rig(random);
  // The first program's kill by name reaches the second: they share the
  // name, and the first slot's launch (a launcher) bears another.
  rig.WriteList({{"launcher", "A", "", "shared"}, {"shared", "B", "", "shared"}, {"third", "C", "", "third"}});
  rig.Start("2", 0);
  for (int i = 0; i < 103; ++i) rig.Tick();
  const auto kills = rig.Events("kill");
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_EQ(Numbers(kills[0]["pids"]), std::vector<std::int64_t>{1002}) << "the second program, killed by the first's name";
  rig.Stop();
  for (int i = 0; i < 3; ++i) rig.Tick();
  for (const auto& exit : rig.Events("exit")) {
    EXPECT_TRUE(exit.contains("after")) << "ended by the run";
    EXPECT_EQ(exit["crash"], false);
  }
  EXPECT_FALSE(rig.run->Crashed());
  EXPECT_EQ(rig.ExitStatus(), 0);
}

TEST(ScriptedJournal, EachPauseAfterALaunchWithTheTimeAskedTheTimeItLastedAndWhetherTheStopKeyCutItShort) {
  ScriptedRandom random;
  ScriptedRig rig(random);
  rig.WriteList({{"one", "A", "", "one"}, {"two", "B", "", "two"}});
  rig.Start("5", 2);
  rig.Tick();
  auto pauses = rig.Events("pause");
  ASSERT_EQ(pauses.size(), 2u) << "one after each launch";
  for (const auto& pause : pauses) {
    EXPECT_EQ(pause["tick"], 1);
    EXPECT_EQ(pause["asked_ms"], 2000);
    EXPECT_GE(pause["lasted_ms"].toInteger(), 0) << "the fake desktop's pause takes no time";
    EXPECT_LT(pause["lasted_ms"].toInteger(), 2000);
    EXPECT_EQ(pause["cut_short"], false);
  }
  const auto journal = rig.Journal();
  EXPECT_EQ(journal[3]["event"], "launch");
  EXPECT_EQ(journal[4]["event"], "pause") << "right after its launch";

  rig.run->Stops().KeyPressed();
  rig.run->Desktop().Pause(1500);
  pauses = rig.Events("pause");
  ASSERT_EQ(pauses.size(), 3u);
  EXPECT_EQ(pauses[2]["asked_ms"], 1500);
  EXPECT_EQ(pauses[2]["cut_short"], true);

  rig.Stop();
  rig.Start("5", 0);
  rig.Tick();
  EXPECT_EQ(rig.Events("pause").size(), 3u) << "a pause of no time is not journaled";
}

TEST(ScriptedJournal, AJournalThatCannotBeOpenedStopsTheStartBeforeAnything) {
  ScriptedRandom random;
  ScriptedRig rig(random);
  rig.WriteList({{"one", "A", "", "one"}});
  std::filesystem::create_directories(rig.workDir / "journal.jsonl");
  rig.Start();
  ASSERT_EQ(rig.boxes.size(), 1u);
  EXPECT_TRUE(rig.boxes[0].starts_with("Не удается открыть журнал «journal.jsonl»: ")) << rig.boxes[0];
  EXPECT_FALSE(rig.form->RunActive);
  EXPECT_TRUE(rig.form->N6->Enabled()) << "the start changed nothing";
  EXPECT_EQ(rig.form->Memo1->Text(), "");
  EXPECT_EQ(rig.form->Label8->Caption(), "");
  EXPECT_TRUE(rig.desk.calls.empty());

  std::filesystem::remove(rig.workDir / "journal.jsonl");
  rig.Start();
  EXPECT_TRUE(rig.form->RunActive) << "the next start opens it";
  EXPECT_EQ(rig.Events("start").size(), 1u);
}

TEST(ScriptedJournal, AJournalThatFillsTheDiskIsComplainedOfOnceAndTheRunGoesOn) {
  // The disk is full after a hundred and fifty lines.
  WriteScript disk;
  disk.steps.assign(150, WriteScript::Step{});
  disk.steps.push_back(WriteScript::Step{ENOSPC});
  ScriptedRandom random;
  ScriptedRig rig(random);
  rig.WriteList({{"one", "A", "", "one"}});
  rig.Start();
  for (int i = 0; i < 1000; ++i) rig.Tick();
  EXPECT_TRUE(rig.form->RunActive);
  ASSERT_EQ(rig.complaints.size(), 1u);
  EXPECT_TRUE(rig.complaints[0].starts_with("журнал «journal.jsonl» не записан: ")) << rig.complaints[0];
  EXPECT_EQ(rig.ExitStatus(), 4);
  const auto lines = rig.Journal();
  EXPECT_GT(lines.size(), 100u) << "what was written before stays whole";
}

TEST(ScriptedJournal, AFailedLaunchIsJournaledWithItsReasonAndToldOnceForEachProgram) {
  ScriptedRandom random;
  random.numbers = {0, 50};  // lives of 100 and 150 ticks
  ScriptedRig rig(random);
  rig.desk.failingFiles["missing"] = 2;
  rig.WriteList({{"missing", "A", "", "missing"}, {"good", "B", "", "good"}});
  rig.Start("2", 0);
  for (int i = 0; i < 101; ++i) rig.Tick();
  rig.Stop();

  const auto launches = rig.Events("launch");
  ASSERT_EQ(launches.size(), 3u) << "the failing program again at its life's end";
  for (const auto& i : {0, 2}) {
    EXPECT_EQ(launches[i]["slot"], 1);
    EXPECT_EQ(launches[i]["result"], 2);
    EXPECT_EQ(launches[i]["failed"], true);
    EXPECT_EQ(launches[i]["error"], "файл не найден (2)");
    EXPECT_TRUE(launches[i]["pid"].isNull());
  }
  EXPECT_FALSE(launches[1].contains("failed")) << "a launch that started its program";
  EXPECT_FALSE(launches[1].contains("error"));
  EXPECT_EQ(rig.complaints, std::vector<std::string>{"запуск «missing» не удался: файл не найден (2)"})
      << "once for the program, not once a launch";
  EXPECT_TRUE(rig.run->LaunchFailed());
  EXPECT_EQ(rig.ExitStatus(), 3);
}

struct OnceCase {
  const char* name;
  const char* minutes;  // "0": the run ends by itself at its first tick
  bool stopFirst;       // "Остановка" before the window closes
  std::size_t kills, closes;
};

// The stop's kill loop and the window's close walk the same slots: each
// slot's kill and close request is journaled once, and a kill again only
// when it reaches a process.
TEST(ScriptedJournal, OnceTheRunIsOverEachSlotsKillAndCloseRequestAreJournaledOnce) {
  const OnceCase cases[] = {
      {"a stop, then the window's close", "5", true, 2, 2},
      {"an end by time, then the window's close", "0", false, 2, 2},
      {"an end by time, a stop, then the window's close", "0", true, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRandom random;
    ScriptedRig rig(random);
    rig.WriteList({{"one", "A", "", "one"}, {"two", "B", "", "two"}});
    rig.Start(c.minutes, 0);
    rig.Tick();
    if (c.stopFirst) rig.Stop();
    rig.form->FormClose(rig.form.get());
    const auto kills = rig.Events("kill");
    EXPECT_EQ(kills.size(), c.kills);
    EXPECT_EQ(rig.Events("close").size(), c.closes);
    for (const auto& kill : kills) EXPECT_EQ(Numbers(kill["pids"]).size(), 1u) << "each killed its program";
    EXPECT_TRUE(rig.desk.ProcessesNamed("one").empty() && rig.desk.ProcessesNamed("two").empty());

    // A program of that name started since: the next walk reaches it, and
    // that kill is journaled.
    rig.desk.processes.push_back({7000, "one"});
    rig.Stop();
    ASSERT_EQ(rig.Events("kill").size(), c.kills + 1);
    EXPECT_EQ(Numbers(rig.Events("kill").back()["pids"]), std::vector<std::int64_t>{7000});
    EXPECT_EQ(rig.Events("close").size(), c.closes);
  }
}

// ---- The dry run -------------------------------------------------------------

TEST(ScriptedDryRun, ALaunchThatWouldFailFailsAsItWouldAndIsToldSo) {
  ScriptedRandom random;
  ScriptedRig rig(random, true);
  rig.desk.failingFiles["gone"] = 3;
  rig.WriteList({{"gone", "A", "", "gone"}, {"here", "B", "", "here"}});
  rig.Start("", 0);
  rig.Tick();
  rig.Stop();

  for (const auto& c : rig.desk.calls) EXPECT_FALSE(c.starts_with("launch ")) << c;
  const auto launches = rig.Events("launch");
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0]["result"], 3);
  EXPECT_EQ(launches[0]["failed"], true);
  EXPECT_EQ(launches[0]["error"], "путь не найден (3)");
  EXPECT_GT(launches[1]["result"].toInt(), 32);
  EXPECT_FALSE(launches[1].contains("failed"));
  EXPECT_EQ(rig.complaints, std::vector<std::string>{"запуск «gone» не удастся: путь не найден (3)"});
  EXPECT_EQ(rig.ExitStatus(), 3);
}

TEST(ScriptedDryRun, StartsNothingPressesNothingKillsNothingAndJournalsItAll) {
  ScriptedRandom random;
  ScriptedRig rig(random, true);
  rig.desk.processes.push_back({5000, "dryimage"});  // the operator's own
  rig.WriteList({{"dryprog", "AB", "", "dryimage"}});
  rig.Start("", 2);
  for (int i = 0; i < 5; ++i) {
    rig.form->Panel4MouseMove(nullptr, {}, 20, 30);
    rig.Tick();
  }
  rig.Stop();

  for (const auto& c : rig.desk.calls) {
    for (const char* touch : {"launch ", "close ", "end ", "key ", "pointer ", "terminate "}) {
      EXPECT_FALSE(c.starts_with(touch)) << c;
    }
  }
  const auto calls = rig.desk.calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "pause 2000"), calls.end()) << "the pause is real";
  EXPECT_NE(std::find(calls.begin(), calls.end(), "open 0x1 5000"), calls.end()) << "the walk is real";
  EXPECT_EQ(rig.desk.ProcessesNamed("dryimage"), std::vector<std::uint32_t>{5000}) << "and kills nothing";

  EXPECT_EQ(rig.Events("start")[0]["dry_run"], true);
  const auto launches = rig.Events("launch");
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_GT(launches[0]["result"].toInt(), 32);
  EXPECT_TRUE(launches[0]["pid"].isNull());
  EXPECT_EQ(rig.Events("key").size(), 5u);
  EXPECT_EQ(rig.Events("pointer").size(), 5u);
  const auto kills = rig.Events("kill");
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_EQ(Numbers(kills[0]["pids"]), std::vector<std::int64_t>{5000}) << "what would have been killed";
}

// ---- The stop key, the report and the quit ---------------------------------------

TEST(ScriptedStop, TheStopKeyStopsAsTheMenuDoesAndIsHeldOnlyWhileARunGoesOn) {
  ScriptedRandom random;
  std::vector<std::string> key;
  ScriptedRunActions actions;
  actions.stopKey.grab = [&] {
    key.push_back("grab");
    return std::string();
  };
  actions.stopKey.release = [&] { key.push_back("release"); };
  ScriptedRig rig(random, false, actions);
  rig.WriteList({{"one", "A", "", "one"}});

  bool stopped = false;
  rig.run->StopByKey([&] { stopped = true; });
  EXPECT_FALSE(stopped) << "no run, no stop";

  rig.Start();
  rig.Tick();
  EXPECT_EQ(key, (std::vector<std::string>{"grab"}));
  rig.run->Stops().KeyPressed();
  rig.run->StopByKey([&] { rig.Stop(); });
  EXPECT_FALSE(rig.form->RunActive);
  EXPECT_EQ(key, (std::vector<std::string>{"grab", "release"}));
  ASSERT_EQ(rig.Events("stop").size(), 1u);
  EXPECT_EQ(rig.Events("stop")[0]["by"], "stop key");
  EXPECT_EQ(rig.quits, 1);
  EXPECT_EQ(rig.desk.ProcessesNamed("one").size(), 0u) << "its programs killed, as by the menu";
}

TEST(ScriptedStop, ATickOnceAStopIsAskedLaunchesNothingMore) {
  ScriptedRandom random;
  ScriptedRig rig(random);
  rig.WriteList({{"one", "A", "", "one"}, {"two", "B", "", "two"}});
  rig.Start();
  rig.run->Stops().KeyPressed();
  EXPECT_TRUE(rig.run->StopAsked());
  rig.Tick();
  for (const auto& c : rig.desk.calls) EXPECT_FALSE(c.starts_with("launch ")) << c;
  EXPECT_TRUE(rig.Events("launch").empty());
  rig.run->StopByKey([&] { rig.Stop(); });
  EXPECT_FALSE(rig.run->StopAsked());
  EXPECT_EQ(rig.Events("stop").at(0)["by"], "stop key");
}

TEST(ScriptedStop, ASignalStopsTheRunAsTheMenuDoesAndIsNamedInTheJournal) {
  ScriptedRandom random;
  ScriptedRig rig(random);
  rig.WriteList({{"one", "A", "", "one"}, {"two", "B", "", "two"}});
  rig.Start();
  rig.Tick();
  rig.run->Stops().SignalReceived(15);
  EXPECT_TRUE(rig.run->StopAsked()) << "the tick under way launches no more";
  rig.run->StopBySignal([&] { rig.Stop(); });
  EXPECT_FALSE(rig.form->RunActive);
  const auto stops = rig.Events("stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0]["by"], "signal");
  EXPECT_EQ(stops[0]["signal"], 15);
  EXPECT_EQ(rig.desk.ProcessesNamed("one").size() + rig.desk.ProcessesNamed("two").size(), 0u);
  EXPECT_TRUE(rig.run->StopAsked()) << "and none until the program ends";
  rig.run->StopBySignal([&] { rig.Stop(); });
  EXPECT_EQ(rig.Events("stop").size(), 1u) << "no run, no second stop";
}

TEST(ScriptedStop, AStopKeyThatCannotBeHadIsJournaledAndComplainedOfAndTheRunGoesOn) {
  ScriptedRandom random;
  ScriptedRunActions actions;
  actions.stopKey.grab = [] { return std::string("её держит другая программа"); };
  ScriptedRig rig(random, false, actions);
  rig.WriteList({{"one", "A", "", "one"}});
  rig.Start();
  EXPECT_TRUE(rig.form->RunActive);
  const auto events = rig.Events("stop_key");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["grabbed"], false);
  EXPECT_EQ(events[0]["error"], "её держит другая программа");
  EXPECT_EQ(rig.complaints,
            std::vector<std::string>{"клавиша остановки Ctrl+Shift+Pause не взята: её держит другая программа"});
}

TEST(ScriptedStop, TheReportIsSavedWhenTheRunEndsOrIsStoppedAndTheWindowClosesUnlessANewStartStoppedIt) {
  ScriptedRandom random;
  ScriptedRig* self = nullptr;
  std::filesystem::path report;
  ScriptedRunActions actions;
  actions.saveReport = [&] { self->form->Memo1->SaveToFile(report, "R"); };
  ScriptedRig rig(random, false, actions);
  self = &rig;
  report = rig.workDir / "R";
  rig.WriteList({{"one", "A", "", "one"}});

  rig.Start("0");
  rig.Tick();  // launches, and ends a run of no minutes
  EXPECT_FALSE(rig.form->RunActive);
  EXPECT_EQ(ReadBytes(report), rig.form->Memo1->Text());
  EXPECT_NE(cp1251::ToUtf8(ReadBytes(report)).find("Окончание работы"), std::string::npos);
  EXPECT_EQ(rig.quits, 1);

  rig.Start("5");
  rig.Start("5");  // stops the run under way: saved, and no quit
  EXPECT_EQ(rig.quits, 1);
  EXPECT_EQ(rig.Events("stop").back()["by"], "start");
  EXPECT_EQ(rig.Events("report").size(), 2u);
  rig.Stop();
  EXPECT_EQ(rig.quits, 2);
  EXPECT_EQ(ReadBytes(report), rig.form->Memo1->Text());
  EXPECT_EQ(rig.ExitStatus(), 0);

  report = rig.workDir / "missing" / "R";
  rig.Start("5");
  rig.Stop();
  ASSERT_EQ(rig.complaints.size(), 1u);
  EXPECT_TRUE(rig.complaints[0].starts_with("отчет не сохранен: Cannot create file")) << rig.complaints[0];
  EXPECT_EQ(rig.Events("report").back()["saved"], false);
  EXPECT_EQ(rig.ExitStatus(), 4);
}

// The JUnit and HTML reports are written once a run is over: each time,
// however it ended, its report is journaled before.
TEST(ScriptedStop, TheRunOverIsToldAfterItsReportHoweverTheRunEnded) {
  ScriptedRandom random;
  ScriptedRig* self = nullptr;
  std::vector<std::string> lastEvents;
  ScriptedRunActions actions;
  actions.saveReport = [] {};
  actions.runOver = [&] { lastEvents.push_back(self->Journal().back()["event"].toString().toStdString()); };
  ScriptedRig rig(random, false, actions);
  self = &rig;
  rig.WriteList({{"one", "A", "", "one"}});

  rig.Start("0");
  rig.Tick();  // its time is over
  rig.Start("5");
  rig.Start("5");  // a new start stops it
  rig.Stop();
  EXPECT_EQ(lastEvents, (std::vector<std::string>{"report", "report", "report"}));
  rig.Start("5");
  rig.form->FormClose(rig.form.get());
  EXPECT_EQ(lastEvents.size(), 4u) << "the window's close";
  EXPECT_EQ(rig.Events("stop").back()["by"], "window");
}

TEST(ScriptedDesktop, AKeyIsReleasedBeforeTheNextIsPressed) {
  ScriptedRandom random;
  ScriptedRig rig(random);
  desktop::Desktop& desk = rig.run->Desktop();
  desk.KeyEvent(0x11, false);
  desk.KeyEvent(0x10, false);
  desk.KeyEvent(0x13, false);
  desk.KeyEvent(0x13, true);
  desk.KeyEvent(0x41, false);
  desk.KeyEvent(0x41, false);
  EXPECT_EQ(rig.desk.calls, (std::vector<std::string>{"key 0x11 down", "key 0x11 up", "key 0x10 down", "key 0x10 up",
                                                      "key 0x13 down", "key 0x13 up", "key 0x41 down", "key 0x41 up",
                                                      "key 0x41 down"}));
}

// ---- The options that fill the window ------------------------------------------------

class MinutesOption : public FormFixture {};

TEST_F(MinutesOption, RefusedWithTheMessageTheWindowGivesForTheSameText) {
  for (const char* text : {"abc", "5 ", " ", "7158279", "$", "0x"}) {
    SCOPED_TRACE(text);
    boxes.clear();
    form->MaskEdit1->SetText(text);
    Fire(form->Button6->OnClick, form->Button6.get());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(MinutesProblem(text) + ".", BoxTexts()[0]);
  }
  // A negative run: the window's progress bar refuses it in its own words;
  // the command line names the range, as it does the delay's.
  for (const char* text : {"-1", "$FFFFFFFF"}) {
    SCOPED_TRACE(text);
    boxes.clear();
    form->MaskEdit1->SetText(text);
    Fire(form->Button6->OnClick, form->Button6.get());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], "TProgressBar property out of range.");
    EXPECT_EQ(MinutesProblem(text), "время работы бывает от 0 до 7158278 минут, не -1");
  }
  for (const char* text : {"", " 5", "0", "$A", "7158278"}) {
    SCOPED_TRACE(text);
    boxes.clear();
    form->MaskEdit1->SetText(text);
    Fire(form->Button6->OnClick, form->Button6.get());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(MinutesProblem(text).empty());
  }
}

TEST(ListOption, TheStartAndTheEditorUseTheListGiven) {
  ScriptedRandom random;
  desktop::FakeDesktop desk;
  const auto dir = std::filesystem::temp_directory_path() / ("tessarin-list-option-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  WriteBytes(dir / "programs.sps", "1\r\nusual\r\n\r\n\r\n\r\nusual\r\n");
  WriteBytes(dir / "mine.sps", "1\r\nmine\r\n\r\n\r\n\r\nmine\r\n");
  {
    TForm1 form(FormSeams{&desk, &random, [] { return std::time_t{0}; }, dir, dir / "mine.sps"});
    Fire(form.N12->OnClick, form.N12.get());
    EXPECT_EQ(form.ProgramSlots[1].LaunchCommand, "mine");
    Fire(form.N9->OnClick, form.N9.get());
    EXPECT_EQ(form.StringGrid1->Cell(0, 1), "mine");
    form.StringGrid1->SetCell(0, 1, "edited");
    Fire(form.Button1->OnClick, form.Button1.get());
  }
  EXPECT_EQ(ReadBytes(dir / "mine.sps").substr(0, 11), "1\r\nedited\r\n");
  EXPECT_EQ(ReadBytes(dir / "programs.sps"), "1\r\nusual\r\n\r\n\r\n\r\nusual\r\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
