// The shrink's pure parts: ddmin over a fake test (the elements a failure
// needs, found exactly, 1-minimal, each subset tested once, the budget's
// end keeping the smallest found), the failed life read from a journal
// (its failures counted, its keys and pointer steps, the journals refused
// with their lines), the candidates written from it (idle ticks dropped,
// read back as the same life), the judge's K of N with its early verdict,
// and the whole search over fake replays: the keys a failure needs found,
// a failure that never comes again reported as such, a flaky one never
// reported as reproduced by fewer than K failing tries.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "main/replay/replay_script.h"
#include "main/shrink/candidate.h"
#include "main/shrink/child_replayer.h"
#include "main/shrink/ddmin.h"
#include "main/shrink/failed_life.h"
#include "main/shrink/shrink_options.h"
#include "main/shrink/shrink_search.h"
#include "main/shrink/try_judge.h"

namespace {

// A test that fails when the subset holds every element needed.
DdminVerdict NeedsAll(const std::vector<std::size_t>& subset, const std::set<std::size_t>& needed) {
  for (const std::size_t n : needed) {
    if (!std::binary_search(subset.begin(), subset.end(), n)) return DdminVerdict::Passes;
  }
  return DdminVerdict::Fails;
}

TEST(Ddmin, FindsExactlyTheElementsAFailureNeeds) {
  struct Case {
    const char* name;
    std::size_t count;
    std::set<std::size_t> needed;
  };
  const Case cases[] = {
      {"three spread over three hundred", 300, {17, 150, 299}},
      {"three side by side", 300, {100, 101, 102}},
      {"the first alone", 64, {0}},
      {"the last alone", 64, {63}},
      {"all of two", 2, {0, 1}},
      {"one of two", 2, {1}},
      {"an odd count", 7, {2, 5}},
  };
  for (const Case& c : cases) {
    std::set<std::vector<std::size_t>> tested;
    const DdminResult r = Ddmin(c.count, [&](const std::vector<std::size_t>& subset) {
      EXPECT_TRUE(std::is_sorted(subset.begin(), subset.end())) << c.name;
      EXPECT_FALSE(subset.empty()) << c.name;
      EXPECT_TRUE(tested.insert(subset).second) << c.name << ": a subset tested twice";
      return NeedsAll(subset, c.needed);
    });
    EXPECT_EQ(std::set<std::size_t>(r.kept.begin(), r.kept.end()), c.needed) << c.name;
    EXPECT_TRUE(r.complete) << c.name;
    EXPECT_EQ(r.tests, tested.size()) << c.name;
  }
}

TEST(Ddmin, ThreeOfThreeHundredTakesFarFewerTestsThanElements) {
  std::size_t tests = 0;
  const DdminResult r = Ddmin(300, [&](const std::vector<std::size_t>& subset) {
    ++tests;
    return NeedsAll(subset, {40, 41, 250});
  });
  EXPECT_EQ(r.kept, (std::vector<std::size_t>{40, 41, 250}));
  EXPECT_LT(tests, 150u);
}

TEST(Ddmin, IsOneMinimalWhereAnyOfSeveralWays) {
  // Fails with element 3, or with 10 and 20 together: what is kept fails,
  // and no element of it can go.
  const auto test = [](const std::vector<std::size_t>& s) {
    const auto has = [&s](std::size_t n) { return std::binary_search(s.begin(), s.end(), n); };
    return has(3) || (has(10) && has(20)) ? DdminVerdict::Fails : DdminVerdict::Passes;
  };
  const DdminResult r = Ddmin(32, test);
  EXPECT_EQ(test(r.kept), DdminVerdict::Fails);
  for (std::size_t i = 0; i < r.kept.size(); ++i) {
    std::vector<std::size_t> less = r.kept;
    less.erase(less.begin() + static_cast<std::ptrdiff_t>(i));
    if (!less.empty()) {
      EXPECT_EQ(test(less), DdminVerdict::Passes) << r.kept[i] << " could go";
    }
  }
}

TEST(Ddmin, TheBudgetsEndKeepsTheSmallestFailingSetSoFar) {
  std::size_t tests = 0;
  const DdminResult r = Ddmin(300, [&](const std::vector<std::size_t>& subset) {
    if (++tests > 6) return DdminVerdict::OutOfBudget;
    return NeedsAll(subset, {5, 6, 7});
  });
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.tests, 6u);
  EXPECT_LT(r.kept.size(), 300u);
  EXPECT_EQ(NeedsAll(r.kept, {5, 6, 7}), DdminVerdict::Fails) << "what is kept still fails";
}

// A journal of one program's run as the run writes it: its first life
// crashed, by signal 6, after the keys given (one a tick from tick 1), and
// was launched again; a pointer step at tick 2; the run ended at tick 300.
std::string CrashJournal(const std::vector<std::string>& keys, const std::string& ending = "") {
  std::string j =
      R"({"ms":0,"tick":0,"event":"start","seed":7,"minutes":"1","delay":0,"run_ticks":300,"programs":1,"commands":["/p/xqwe"],"hang_after_ms":5000})" "\n"
      R"({"ms":0,"tick":0,"event":"line","text":"Старт 10:00:00"})" "\n"
      R"({"ms":200,"tick":1,"event":"launch","slot":1,"command":"/p/xqwe","result":33,"pid":100})" "\n";
  std::int64_t tick = 1;
  for (const auto& k : keys) {
    const std::string t = std::to_string(tick), ms = std::to_string(tick * 200);
    j += R"({"ms":)" + ms + R"(,"tick":)" + t + R"(,"event":"key","vk":)" + std::to_string(static_cast<unsigned char>(k[0])) +
         R"(,"name":")" + k + R"(","pid":100,"handle":33,"last":true})" "\n";
    if (tick == 2) j += R"({"ms":400,"tick":2,"event":"pointer","dx":4,"dy":-4})" "\n";
    tick += 1;
  }
  j += R"({"ms":)" + std::to_string(tick * 200) + R"(,"tick":)" + std::to_string(tick) +
       R"(,"event":"exit","slot":1,"command":"/p/xqwe","handle":33,"pid":100,"signal":6,"crash":true,"keys":[]})" "\n";
  j += R"({"ms":)" + std::to_string(tick * 200) + R"(,"tick":)" + std::to_string(tick) +
       R"(,"event":"launch","slot":1,"command":"/p/xqwe","result":34,"pid":101})" "\n";
  const std::int64_t end = std::max<std::int64_t>(300, tick + 10);
  j += ending.empty() ? R"({"ms":)" + std::to_string(end * 200) + R"(,"tick":)" + std::to_string(end) +
                            R"(,"event":"end"})" "\n"
                      : ending;
  return j;
}

std::vector<std::string> Spelled(const std::string& letters) {
  std::vector<std::string> keys;
  for (const char c : letters) keys.emplace_back(1, c);
  return keys;
}

TEST(FailedLife, IsTheLifeOfTheFailureWithItsKeysAndPointerSteps) {
  const FailedLife life = FailedLifeOfText(CrashJournal(Spelled("RQTWYE")), "J", std::nullopt);
  EXPECT_EQ(life.failureNumber, 1u);
  EXPECT_EQ(life.failures, 1u);
  EXPECT_EQ(life.slot, 1);
  EXPECT_EQ(life.handle, 33);
  EXPECT_EQ(life.kind.signal, 6);
  EXPECT_EQ(FailureText(life.kind), "сигнал 6");
  EXPECT_EQ(life.failureTick, 7);
  EXPECT_EQ(life.Keys(), 6u);
  ASSERT_EQ(life.steps.size(), 7u) << "six keys and a pointer step";
  EXPECT_FALSE(life.steps[2].key) << "the pointer's step after the tick's key";
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < life.steps.size(); ++i) all.push_back(i);
  EXPECT_EQ(CandidateKeys(life, all), "R Q T W Y E");
}

TEST(FailedLife, CountsCrashesAndHangsInTheJournalsOrder) {
  const std::string ending =
      R"({"ms":1600,"tick":8,"event":"key","vk":65,"name":"A","pid":101,"handle":34,"last":true})" "\n"
      R"({"ms":2000,"tick":10,"event":"hang","slot":1,"handle":34,"pid":101,"window":4194305,"since":1000,"silent_ms":5000,"kill":false})" "\n"
      R"({"ms":60000,"tick":300,"event":"end"})" "\n";
  const std::string journal = CrashJournal(Spelled("QWE"), ending);
  const FailedLife second = FailedLifeOfText(journal, "J", 2);
  EXPECT_EQ(second.failures, 2u);
  EXPECT_EQ(second.handle, 34);
  EXPECT_EQ(second.kind.what, FailureKind::What::Hang);
  EXPECT_EQ(second.hangAfterMs, 5000);
  EXPECT_EQ(CandidateKeys(second, {0}), "A");
}

TEST(FailedLife, RefusesJournalsThatGiveNoLifeWithTheirLine) {
  const std::string good = CrashJournal(Spelled("QWE"));
  const std::string noCrash =
      R"({"ms":0,"tick":0,"event":"start","seed":7,"minutes":"1","delay":0,"programs":1,"commands":["/p/xqwe"]})" "\n"
      R"({"ms":200,"tick":1,"event":"launch","slot":1,"command":"/p/xqwe","result":33,"pid":100})" "\n"
      R"({"ms":400,"tick":2,"event":"key","vk":81,"name":"Q","pid":100,"handle":33,"last":true})" "\n"
      R"({"ms":60000,"tick":300,"event":"end"})" "\n";
  std::string reordered = good;
  reordered.insert(reordered.find(R"({"ms":600,"tick":3)"),
                   R"({"ms":200,"tick":1,"event":"pointer","dx":1,"dy":1})" "\n");
  struct Case {
    const char* name;
    std::string journal;
    std::optional<std::size_t> failure;
    std::string says;
  };
  const Case cases[] = {
      {"cut short in a line", good.substr(0, good.size() / 2), std::nullopt, "строка"},
      {"cut short after a line", good.substr(0, good.rfind('\n', good.rfind(R"("event":"end")")) + 1), std::nullopt, "оборван"},
      {"reordered", reordered, std::nullopt, "строка 7: такт 1"},
      {"no failure", noCrash, std::nullopt, "нет сбоя"},
      {"a failure beyond those", good, 2, "сбоя №2 в нем нет: сбоев в нем 1"},
      {"no run", R"({"ms":0,"tick":0,"event":"line","text":"x"})" "\n", std::nullopt, "нет работы"},
      {"empty", "", std::nullopt, "нет работы"},
  };
  for (const Case& c : cases) {
    try {
      FailedLifeOfText(c.journal, "J", c.failure);
      ADD_FAILURE() << c.name << ": not refused";
    } catch (const ShrinkRefused& refused) {
      const std::string what = refused.what();
      EXPECT_EQ(what.rfind("журнал «J»", 0), 0u) << c.name << ": " << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
    }
  }
}

TEST(Candidate, TightDropsTheIdleTicksAndReadsBackAsTheSameLife) {
  // Keys at ticks 1 .. 8 and a pointer step at 2: the candidate keeps Q
  // (tick 2), W (tick 5), E (tick 8).
  const FailedLife life = FailedLifeOfText(CrashJournal(Spelled("RQTYWUIE")), "J", std::nullopt);
  ASSERT_EQ(CandidateKeys(life, {1, 5, 8}), "Q W E");
  const CandidateJournal tight = WriteCandidate(life, {{1, 5, 8}, Timing::Tight});
  const CandidateJournal asItWas = WriteCandidate(life, {{1, 5, 8}, Timing::AsItWas});
  EXPECT_EQ(tight.keys, 3u);
  EXPECT_LT(tight.ticks, asItWas.ticks);
  EXPECT_EQ(tight.ticks, 2 + 1 + (life.failureTick - life.steps.back().tick) + 5)
      << "a step a tick, the first as soon after the launch as it was, then a second after the failure";

  // What the candidate holds, read back: the same failure of the same life,
  // its steps those chosen, on ticks that never go back.
  for (const CandidateJournal* c : {&tight, &asItWas}) {
    const FailedLife back = FailedLifeOfText(c->text, "candidate", std::nullopt);
    EXPECT_EQ(back.slot, life.slot);
    EXPECT_EQ(back.handle, life.handle);
    EXPECT_EQ(back.kind, life.kind);
    EXPECT_EQ(CandidateKeys(back, {0, 1, 2}), "Q W E");
    // And as a replay reads it: a script it takes, with the keys chosen.
    const ReplayScript script = ReplayScriptOfText(c->text, "candidate");
    std::size_t keys = 0;
    for (const auto& [tick, what] : script.ticks) keys += what.keys.size();
    EXPECT_EQ(keys, 3u);
  }
}

TEST(Candidate, PackedPlaysFiveStepsATickInTheirOrder) {
  const FailedLife life = FailedLifeOfText(CrashJournal(Spelled("RQTYWUIEOP")), "J", std::nullopt);
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < life.steps.size(); ++i) all.push_back(i);
  const CandidateJournal packed = WriteCandidate(life, {all, Timing::Packed});
  const ReplayScript script = ReplayScriptOfText(packed.text, "candidate");
  std::vector<std::size_t> perTick;
  std::string keys;
  for (const auto& [tick, what] : script.ticks) {
    const std::size_t steps = what.keys.size() + what.pointerSteps.size();
    if (steps > 0) perTick.push_back(steps);
    for (const auto& k : what.keys) keys += static_cast<char>(k.key);
  }
  EXPECT_EQ(perTick, (std::vector<std::size_t>{5, 5, 1})) << "ten keys and a pointer step";
  EXPECT_EQ(keys, "RQTYWUIEOP");
  EXPECT_LT(packed.ticks, WriteCandidate(life, {all, Timing::Tight}).ticks);
}

TEST(Candidate, AHangsLifeLastsTheRunsHangAfterPastItsLastStep) {
  const std::string ending =
      R"({"ms":1600,"tick":8,"event":"key","vk":65,"name":"A","pid":101,"handle":34,"last":true})" "\n"
      R"({"ms":1800,"tick":9,"event":"key","vk":66,"name":"B","pid":101,"handle":34,"last":true})" "\n"
      R"({"ms":6000,"tick":35,"event":"hang","slot":1,"handle":34,"pid":101,"window":1,"since":1000,"silent_ms":5000,"kill":false})" "\n"
      R"({"ms":60000,"tick":300,"event":"end"})" "\n";
  const FailedLife life = FailedLifeOfText(CrashJournal(Spelled("Q"), ending), "J", 2);
  const CandidateJournal first = WriteCandidate(life, {{0}, Timing::Tight});
  EXPECT_GE(first.ticks, 25 + 5) << "five seconds of --hang-after, and one more";
}

// A fake replay: the failure comes when the candidate's keys hold Q, W
// and E in that order; outcomes may be scripted, try by try, instead.
struct FakeReplays {
  std::size_t tries = 0;
  std::deque<bool> scripted;  // when not empty: whether each try fails, in turn
  std::vector<std::string> seenKeys;
  TryOutcome operator()(const CandidateJournal& c, std::size_t number) {
    ++tries;
    EXPECT_EQ(number, tries);
    const FailedLife life = FailedLifeOfText(c.text, "candidate", std::nullopt);
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < life.steps.size(); ++i) all.push_back(i);
    const std::string keys = CandidateKeys(life, all);
    seenKeys.push_back(keys);
    bool fails = false;
    if (!scripted.empty()) {
      fails = scripted.front();
      scripted.pop_front();
    } else {
      const std::size_t q = keys.find('Q');
      const std::size_t w = q == std::string::npos ? q : keys.find('W', q);
      fails = w != std::string::npos && keys.find('E', w) != std::string::npos;
    }
    return {fails, fails ? "сигнал 6" : "нет сбоя", fails ? "try" + std::to_string(number) : ""};
  }
};

TEST(Judge, SettlesAsSoonAsKOfNAreReachedOrCanNoLongerBe) {
  struct Case {
    const char* name;
    int need, tries;
    std::deque<bool> outcomes;
    Judgement::Verdict verdict;
    std::size_t made;
  };
  using V = Judgement::Verdict;
  const Case cases[] = {
      {"two failures at once", 2, 3, {true, true}, V::Reproduced, 2},
      {"two passes at once", 2, 3, {false, false}, V::NotReproduced, 2},
      {"the third decides for", 2, 3, {true, false, true}, V::Reproduced, 3},
      {"the third decides against", 2, 3, {false, true, false}, V::NotReproduced, 3},
      {"one of one", 1, 1, {true}, V::Reproduced, 1},
      {"three of five, late", 3, 5, {false, true, false, true, true}, V::Reproduced, 5},
      {"three of five, lost early", 3, 5, {false, false, false}, V::NotReproduced, 3},
  };
  for (const Case& c : cases) {
    FakeReplays fake;
    fake.scripted = c.outcomes;
    const FailedLife life = FailedLifeOfText(CrashJournal(Spelled("QWE")), "J", std::nullopt);
    std::size_t count = 0;
    const Judgement j = JudgeCandidate(WriteCandidate(life, {{0}, Timing::Tight}), c.need, c.tries,
                                       std::ref(fake), [] { return true; }, count);
    EXPECT_EQ(j.verdict, c.verdict) << c.name;
    EXPECT_EQ(j.tries.size(), c.made) << c.name;
    EXPECT_EQ(count, c.made) << c.name;
  }
}

// The search over fake replays, its log read line by line.
struct Searched {
  ShrinkResult result;
  std::vector<std::string> log;
  FakeReplays fake;
};

Searched Search(const std::string& journal, FakeReplays fake, ShrinkSettings settings = {}) {
  Searched s;
  s.fake = std::move(fake);
  const FailedLife life = FailedLifeOfText(journal, "J", std::nullopt);
  auto t = std::chrono::steady_clock::time_point();
  const Clock now = [&t] { return t += std::chrono::seconds(1); };
  s.result = ShrinkLife(life, settings, std::ref(s.fake), now, [&s](const std::string& line) { s.log.push_back(line); });
  return s;
}

TEST(ShrinkSearch, FindsTheThreeKeysOfAFailureAmongHundreds) {
  std::string keys;
  for (int i = 0; i < 300; ++i) keys += "RTYUIOP"[i % 7];
  keys[40] = 'Q', keys[170] = 'W', keys[260] = 'E';
  const std::string journal = CrashJournal(Spelled(keys));
  Searched s = Search(journal, {});
  ASSERT_TRUE(s.result.reproduced);
  EXPECT_TRUE(s.result.complete);
  const FailedLife life = FailedLifeOfText(journal, "J", std::nullopt);
  EXPECT_EQ(CandidateKeys(life, s.result.best.steps), "Q W E");
  EXPECT_EQ(s.result.bestJournal.keys, 3u);
  EXPECT_EQ(s.result.best.timing, Timing::Tight);
  EXPECT_EQ(s.result.replays, s.fake.tries);
  EXPECT_LT(s.result.replays, 250u);
  EXPECT_FALSE(s.result.bestKept.empty());
  ASSERT_GE(s.log.size(), 3u);
  EXPECT_NE(s.log.front().find(R"("event":"shrink")"), std::string::npos);
  EXPECT_NE(s.log.back().find(R"("event":"result","reproduced":true,"keys":3,"of":300)"), std::string::npos)
      << s.log.back();
  EXPECT_EQ(s.log.size(), s.result.candidates + 2);
}

TEST(ShrinkSearch, AFailureThatNeverComesAgainIsNoReproduction) {
  FakeReplays never;
  never.scripted = std::deque<bool>(6, false);  // and a seventh try would fail the fake's script
  Searched s = Search(CrashJournal(Spelled("QWERTY")), never);
  EXPECT_FALSE(s.result.reproduced);
  EXPECT_EQ(s.result.replays, 6u) << "the life packed, tight, then as it was, two tries each";
  EXPECT_EQ(s.result.failedTries, 0u);
  EXPECT_EQ(s.result.wholeTries, 6u);
  EXPECT_TRUE(s.result.best.steps.empty());
  EXPECT_NE(s.log.back().find(R"("reproduced":false)"), std::string::npos);
}

TEST(ShrinkSearch, AFlakyFailureIsReproducedOnlyByKFailingTries) {
  // One try in three fails, whatever the keys: each verdict of a reproduction
  // in the log has K tries that failed, and the result is one of them.
  for (int round = 0; round < 20; ++round) {
    FakeReplays flaky;
    for (int i = 0; i < 600; ++i) flaky.scripted.push_back((i + round) % 3 == 0);
    ShrinkSettings settings;
    settings.maxReplays = 200;
    Searched s = Search(CrashJournal(Spelled("QWERTYUIOP")), flaky, settings);
    for (const std::string& line : s.log) {
      if (line.find(R"("verdict":"reproduced")") == std::string::npos) continue;
      const std::size_t same = line.find(R"("same":[)");
      const std::string tries = line.substr(same, line.find(']', same) - same);
      EXPECT_GE(std::count(tries.begin(), tries.end(), '1'), 2) << line;
    }
    if (s.result.reproduced) {
      EXPECT_FALSE(s.result.bestKept.empty());
    }
  }
}

TEST(ShrinkSearch, TheBoundsKeepTheShortestReproductionSoFar) {
  std::string keys(200, 'R');
  keys[10] = 'Q', keys[100] = 'W', keys[190] = 'E';
  struct Case {
    const char* name;
    std::size_t maxReplays;
    std::chrono::milliseconds budget;
    const char* stoppedBy;
  };
  const Case cases[] = {
      {"replays", 24, std::chrono::minutes(30), "replays"},
      {"minutes", 500, std::chrono::seconds(40), "minutes"},  // the fake clock: a second a look
  };
  for (const Case& c : cases) {
    ShrinkSettings settings;
    settings.maxReplays = c.maxReplays;
    settings.budget = c.budget;
    Searched s = Search(CrashJournal(Spelled(keys)), {}, settings);
    EXPECT_TRUE(s.result.reproduced) << c.name;
    EXPECT_FALSE(s.result.complete) << c.name;
    EXPECT_EQ(s.result.stoppedBy, c.stoppedBy) << c.name;
    EXPECT_LE(s.result.replays, c.maxReplays) << c.name;
    EXPECT_LT(s.result.best.steps.size(), 201u) << c.name;
    EXPECT_EQ(s.fake.seenKeys.empty(), false) << c.name;
  }
}

TEST(TryJournal, TellsTheSameFailureOfTheSameProgramFromAnyOther) {
  const std::string start = R"({"ms":0,"tick":0,"event":"start","programs":2,"commands":["/p/a","/p/b"]})" "\n";
  const auto exit = [](int slot, const std::string& how) {
    return R"({"ms":1000,"tick":5,"event":"exit","slot":)" + std::to_string(slot) + R"(,"handle":33,"pid":9,)" + how +
           "}\n";
  };
  FailureKind abort;
  abort.signal = 6;
  FailureKind code3;
  code3.code = 3;
  FailureKind hang;
  hang.what = FailureKind::What::Hang;
  struct Case {
    const char* name;
    std::string journal;
    FailureKind kind;
    bool same;
    const char* seen;
  };
  const Case cases[] = {
      {"the same signal", exit(1, R"("signal":6,"crash":true)"), abort, true, "сигнал 6"},
      {"another signal", exit(1, R"("signal":11,"crash":true)"), abort, false, "сигнал 11"},
      {"another program", exit(2, R"("signal":6,"crash":true)"), abort, false, "нет сбоя"},
      {"a life the run ended", exit(1, R"("signal":9,"after":"kill","crash":false)"), abort, false, "нет сбоя"},
      {"the same code", exit(1, R"("code":3,"crash":true)"), code3, true, "код выхода 3"},
      {"a code for a signal", exit(1, R"("code":6,"crash":true)"), abort, false, "код выхода 6"},
      {"a hang for a hang", R"({"ms":9000,"tick":45,"event":"hang","slot":1,"handle":33,"pid":9,"window":1})" "\n", hang,
       true, "зависание"},
      {"a crash for a hang", exit(1, R"("signal":6,"crash":true)"), hang, false, "сигнал 6"},
      {"the first failure counts", exit(1, R"("signal":11,"crash":true)") + exit(1, R"("signal":6,"crash":true)"), abort,
       false, "сигнал 11"},
      {"nothing came", "", abort, false, "нет сбоя"},
  };
  const auto path = std::filesystem::temp_directory_path() /
                    ("shrink-try-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".jsonl");
  for (const Case& c : cases) {
    {
      std::ofstream out(path, std::ios::binary);
      out << start << c.journal;
    }
    const TryOutcome outcome = JudgeTryJournal(path, 1, c.kind);
    EXPECT_EQ(outcome.same, c.same) << c.name;
    EXPECT_EQ(outcome.seen, c.seen) << c.name;
  }
  std::filesystem::remove(path);
}

TEST(ShrinkOptions, TheShrunkJournalsDefaultName) {
  EXPECT_EQ(ShrunkName("run.jsonl"), "run.shrunk.jsonl");
  EXPECT_EQ(ShrunkName("ci/run.jsonl"), "ci/run.shrunk.jsonl");
  EXPECT_EQ(ShrunkName("run"), "run.shrunk");
  EXPECT_EQ(ShrunkName("a.d/run"), "a.d/run.shrunk");
  EXPECT_EQ(ShrunkName(".journal"), ".journal.shrunk");
  EXPECT_EQ(ShrunkName("run.tar.jsonl"), "run.tar.shrunk.jsonl");
}

}  // namespace
