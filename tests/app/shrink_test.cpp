// The real program's shrink, on an X server of each test's own, of
// journals that real runs wrote: a program that crashes after Q, W and E
// in that order shrunk from a one-minute run to exactly those three keys,
// whose shortest reproduction --replay crashes again (the count of replays
// the shrink made is printed); a program that crashes at random, one life
// in three, reported as what could and could not be reproduced, never as a
// reproduction that did not happen; a program that hangs after a key
// sequence shrunk to that sequence; and the journals --shrink refuses,
// each with status 2 and nothing launched.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "scripted_app.h"
#include "scripted_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A seed whose first life of a program of ten keys is long and reaches
// Q, W, E after some hundred and fifty of them.
constexpr const char* kLateQwe = "8";
constexpr const char* kTenKeys = "QWERTYUIOP";
constexpr int kShrinkMs = 20 * 60 * 1000;

class Shrinks : public ScriptedAppTest {
 protected:
  void TearDown() override {
    unsetenv("XLUCK_ONE_IN");
    unsetenv("XLUCK_LOG");
    unsetenv("XLUCK_AFTER_MS");
    unsetenv("XHANG_KEY");
    ScriptedAppTest::TearDown();
  }

  // A run as CI runs it, to its end; its status.
  int RecordRun(const std::vector<std::string>& more, int waitMs) {
    std::vector<std::string> args{"--list", "L", "--delay", "0", "--start", "--journal", "run.jsonl", "--quit-at-end"};
    args.insert(args.end(), more.begin(), more.end());
    auto app = Start(args);
    const auto status = app->WaitExit(waitMs);
    EXPECT_TRUE(status.has_value()) << "the run ended: " << Err();
    return status.value_or(-1);
  }

  // A shrink of the run's journal to its end; its status, stderr kept.
  int Shrink(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"--shrink", "run.jsonl", "--journal", "search.jsonl"};
    args.insert(args.end(), more.begin(), more.end());
    const auto began = Clock::now();
    auto shrink = Start(args);
    const auto status = shrink->WaitExit(kShrinkMs);
    shrinkSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    shrinkErr = Err();
    EXPECT_TRUE(status.has_value()) << "the shrink ended: " << shrinkErr;
    return status.value_or(-1);
  }

  // The search's own journal: its candidates, and its result.
  std::vector<QJsonObject> Candidates() const { return EventsNamed(ReadProgramJournal(work / "search.jsonl"), "candidate"); }
  QJsonObject Result() const {
    const auto results = EventsNamed(ReadProgramJournal(work / "search.jsonl"), "result");
    return results.empty() ? QJsonObject() : results.back();
  }
  static std::string KeysOf(const std::vector<QJsonObject>& journal) {
    std::string keys;
    for (const auto& k : EventsNamed(journal, "key")) keys += (keys.empty() ? "" : " ") + k["name"].toString().toStdString();
    return keys;
  }
  // Every verdict of a reproduction rests on K tries that failed the same way.
  static void ExpectReproductionsRestOnFailedTries(const std::vector<QJsonObject>& candidates, int k) {
    for (const auto& c : candidates) {
      int same = 0;
      for (const auto& s : c["same"].toArray()) same += s.toInt();
      if (c["verdict"] == "reproduced") {
        EXPECT_GE(same, k);
      }
      if (c["verdict"] == "not reproduced") {
        EXPECT_LT(same, k);
      }
    }
  }

  double shrinkSeconds = 0;
  std::string shrinkErr;
};

TEST_F(Shrinks, ACrashAfterQWEShrinksToThoseThreeKeysAndItsReproductionCrashesAgain) {
  WriteList({Copy(XQWE_EXE, "xqwe")}, kTenKeys);
  ASSERT_EQ(RecordRun({"--minutes", "1", "--seed", kLateQwe, "--relaunch-after-crash"}, 100000), 3) << Err();
  const auto run = ReadProgramJournal(work / "run.jsonl");
  ASSERT_FALSE(Crashes(run).empty());
  const std::size_t runKeys = EventsNamed(run, "key").size();
  EXPECT_GE(runKeys, 200u) << "a journal of a few hundred keys";
  EXPECT_EQ(Crashes(run).front()["signal"], 6);

  ASSERT_EQ(Shrink({"--junit", "shrunk.xml", "--html", "shrunk.html"}), 0) << shrinkErr;
  const auto shrunk = ReadProgramJournal(work / "run.shrunk.jsonl");
  EXPECT_EQ(KeysOf(shrunk), "Q W E");
  const QJsonObject result = Result();
  const int lifeKeys = result["of"].toInt();
  EXPECT_EQ(shrinkErr, "сбой воспроизводится 3 клавишами из " + std::to_string(lifeKeys) + ": Q W E\n");
  EXPECT_EQ(result["keys"], 3);
  EXPECT_EQ(result["complete"], true);
  ExpectReproductionsRestOnFailedTries(Candidates(), 2);
  // The final reproduction's reports: its crash in both.
  const std::string junit = ReadBytes(work / "shrunk.xml");
  EXPECT_NE(junit.find("<failure"), std::string::npos) << junit;
  EXPECT_NE(ReadBytes(work / "shrunk.html").find("<html"), std::string::npos);
  std::cout << "shrink of a crash after Q, W, E: " << result["replays"].toInt() << " replays ("
            << result["candidates"].toInt() << " candidates), " << lifeKeys << " keys of the life (" << runKeys
            << " in the journal) to 3, in " << static_cast<int>(shrinkSeconds) << " s\n";

  // The shortest reproduction replayed: the same crash, after Q, W, E.
  auto replay = Start({"--replay", "run.shrunk.jsonl", "--journal", "again.jsonl"});
  EXPECT_EQ(replay->WaitExit(60000), 3) << Err();
  const auto again = ReadProgramJournal(work / "again.jsonl");
  ASSERT_EQ(Crashes(again).size(), 1u);
  EXPECT_EQ(Crashes(again).front()["signal"], 6);
  EXPECT_EQ(KeysOf(again), "Q W E");
}

TEST_F(Shrinks, ARandomCrashIsReportedAsWhatCameAgainAndNeverAsWhatDidNot) {
  // The run's crash is a real one (the program crashed in every life then);
  // the shrink meets it one life in three, or never.
  setenv("XLUCK_ONE_IN", "1", 1);
  setenv("XLUCK_AFTER_MS", "1500", 1);
  WriteList({Copy(XLUCK_EXE, "xluck")}, kTenKeys);
  ASSERT_EQ(RecordRun({"--minutes", "1", "--stop-after-failures", "1"}, 100000), 3) << Err();
  ASSERT_EQ(Crashes(ReadProgramJournal(work / "run.jsonl")).size(), 1u);

  struct Case {
    const char* name;
    const char* oneIn;
  };
  for (const Case c : {Case{"one life in three", "3"}, Case{"never again", "1000000"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(work / "luck.log");
    fs::remove(work / "run.shrunk.jsonl");
    setenv("XLUCK_ONE_IN", c.oneIn, 1);
    setenv("XLUCK_LOG", (work / "luck.log").c_str(), 1);
    const int status = Shrink();
    // One line a launch of the program: each try launches it once.
    const std::string log = ReadBytes(work / "luck.log");
    int crashed = 0, lived = 0;
    for (std::size_t at = log.find("crash\n"); at != std::string::npos; at = log.find("crash\n", at + 1)) ++crashed;
    for (std::size_t at = log.find("live\n"); at != std::string::npos; at = log.find("live\n", at + 1)) ++lived;
    const auto candidates = Candidates();
    ExpectReproductionsRestOnFailedTries(candidates, 2);
    // Each try that failed the same way is a crash that truly came.
    int same = 0, tries = 0;
    for (const auto& cand : candidates) {
      for (const auto& s : cand["same"].toArray()) same += s.toInt(), ++tries;
    }
    EXPECT_LE(same, crashed);
    EXPECT_EQ(tries, Result()["replays"].toInt());
    EXPECT_EQ(crashed + lived, tries) << "a fresh launch each try";
    if (status == 0) {
      EXPECT_EQ(shrinkErr.rfind("сбой воспроизводится ", 0), 0u) << shrinkErr;
      EXPECT_TRUE(fs::exists(work / "run.shrunk.jsonl"));
      EXPECT_EQ(Result()["reproduced"], true);
    } else {
      EXPECT_EQ(status, 3) << shrinkErr;
      EXPECT_NE(shrinkErr.find("не воспроизводится"), std::string::npos) << shrinkErr;
      EXPECT_NE(shrinkErr.find("нужно 2 из 3"), std::string::npos) << shrinkErr;
      EXPECT_FALSE(fs::exists(work / "run.shrunk.jsonl")) << "no reproduction is written where none came";
      EXPECT_EQ(Result()["reproduced"], false);
    }
    if (std::string(c.oneIn) != "3") {
      EXPECT_EQ(status, 3) << shrinkErr;
      EXPECT_EQ(crashed, 0);
      EXPECT_NE(shrinkErr.find("он пришел в 0 из 6 повторов"), std::string::npos) << shrinkErr;
    }
    std::cout << c.name << ": status " << status << ", " << same << " of " << tries << " tries failed the same way, "
              << crashed << " crashes came\n";
  }
}

// A seed whose first life reaches q, w, e within some ten keys: a hang's
// tries each wait --hang-after and more, so its life is kept short.
TEST_F(Shrinks, AHangAfterAKeySequenceShrinksToThatSequence) {
  setenv("XHANG_KEY", "q w e", 1);
  WriteList({Copy(XHANG_EXE, "xhang")}, kTenKeys);
  ASSERT_EQ(RecordRun({"--minutes", "1", "--seed", "15", "--hang-after", "2", "--stop-after-failures", "1"}, 100000), 3)
      << Err();
  ASSERT_EQ(EventsNamed(ReadProgramJournal(work / "run.jsonl"), "hang").size(), 1u);

  ASSERT_EQ(Shrink(), 0) << shrinkErr;
  EXPECT_EQ(KeysOf(ReadProgramJournal(work / "run.shrunk.jsonl")), "Q W E");
  EXPECT_NE(shrinkErr.find("клавишами из "), std::string::npos);
  EXPECT_NE(shrinkErr.find(": Q W E\n"), std::string::npos) << shrinkErr;
  ExpectReproductionsRestOnFailedTries(Candidates(), 2);
  std::cout << "shrink of a hang after q, w, e: " << Result()["replays"].toInt() << " replays\n";
}

TEST_F(Shrinks, JournalsItCannotShrinkAreRefusedAndNothingIsLaunched) {
  setenv("XLUCK_ONE_IN", "1", 1);
  WriteList({Copy(XLUCK_EXE, "xluck")}, kTenKeys);
  ASSERT_EQ(RecordRun({"--minutes", "1", "--stop-after-failures", "1"}, 100000), 3) << Err();
  const std::string good = ReadBytes(work / "run.jsonl");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < good.size();) {
    const std::size_t end = good.find('\n', at);
    lines.push_back(good.substr(at, end - at + 1));
    at = end + 1;
  }
  const auto join = [](const std::vector<std::string>& ls) {
    std::string out;
    for (const auto& l : ls) out += l;
    return out;
  };
  // Reordered: the last key moved to the front, with its tick.
  std::vector<std::string> reordered = lines;
  const auto lastKey = std::find_if(reordered.rbegin(), reordered.rend(),
                                    [](const std::string& l) { return l.find(R"("event":"key")") != std::string::npos; });
  ASSERT_NE(lastKey, reordered.rend());
  const std::string moved = *lastKey;
  reordered.erase(std::next(lastKey).base());
  reordered.insert(reordered.begin() + 1, moved);
  // No failure: the crash's exit taken out.
  std::vector<std::string> noFailure;
  for (const auto& l : lines) {
    if (l.find(R"("crash":true)") == std::string::npos) noFailure.push_back(l);
  }
  // Another list's: the list given runs another program.
  WriteBytes(work / "other.sps", "1\r\n" + (work / "xother").string() + "\r\nQ\r\n\r\n\r\nxother\r\n");

  struct Case {
    const char* name;
    std::string journal;
    std::vector<std::string> more;
    const char* says;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 20), {}, "строка"},
      {"reordered", join(reordered), {}, "раньше такта"},
      {"another list's", good, {"--list", "other.sps"}, "не для журнала"},
      {"no failure", join(noFailure), {}, "нет сбоя"},
      {"a failure beyond them", good, {"--failure", "2"}, "сбоя №2 в нем нет"},
  };
  setenv("XLUCK_LOG", (work / "luck.log").c_str(), 1);
  for (const Case& c : cases) {
    WriteBytes(work / "hostile.jsonl", c.journal);
    std::vector<std::string> args{"--shrink", "hostile.jsonl", "--journal", "search.jsonl"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    auto shrink = Start(args);
    EXPECT_EQ(shrink->WaitExit(20000), 2) << c.name << ": " << Err();
    EXPECT_NE(Err().find(c.says), std::string::npos) << c.name << ": " << Err();
    EXPECT_NE(Err().find("повторять нечего"), std::string::npos) << c.name << ": " << Err();
    EXPECT_FALSE(fs::exists(work / "luck.log")) << c.name << ": nothing is launched";
    EXPECT_FALSE(fs::exists(work / "hostile.shrunk.jsonl")) << c.name;
  }
}

}  // namespace
