// A journal replayed by the real program under an X server of the test's
// own: a real run of a minute with two programs that log the keys they
// get, then --replay of its journal, at its own speed and faster, and of
// one program's lives alone; each program gets the keys it got in the real
// run, in the same order. And the journals the replay refuses, each with
// its line and status 2, before anything is launched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_bytes.h"
#include "journal_events.h"
#include "scripted_app.h"
#include "scripted_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using KeyLines = std::vector<std::string>;

class ReplayApp : public ScriptedAppTest {
 protected:
  void TearDown() override {
    unsetenv("XKEYLOG_PER_PROCESS");
    ScriptedAppTest::TearDown();
  }
  // The keys each slot's program got, its lives one after another: the
  // logs of the processes the journal's launches name, each process's own
  // (XKEYLOG_PER_PROCESS), whose file begins with the stem given.
  std::map<int, KeyLines> KeysBySlot(const fs::path& journal, const std::string& stem) const {
    std::map<int, KeyLines> keys;
    for (const auto& launch : EventsNamed(ReadProgramJournal(journal), "launch")) {
      const int slot = launch["slot"].toInt();
      const std::string log = ReadBytes(work / (stem + "." + std::to_string(launch["pid"].toInt())));
      std::size_t from = 0;
      for (std::size_t end; (end = log.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = log.substr(from, end - from);
        if (line.starts_with("key ")) keys[slot].push_back(line);
      }
    }
    return keys;
  }
  // The journal's launches as (tick, slot), and its keys as (tick, vk),
  // pressed or withheld.
  static std::vector<std::pair<int, int>> Pairs(const fs::path& journal, const char* event, const char* field) {
    std::vector<std::pair<int, int>> pairs;
    for (const auto& e : EventsNamed(ReadProgramJournal(journal), event)) {
      pairs.emplace_back(e["tick"].toInt(), e[field].toInt());
    }
    return pairs;
  }
  // A replay of the journal J, the programs logging under the stem given;
  // its status, and how long it took.
  std::pair<int, double> Replay(const std::string& stem, std::vector<std::string> args) {
    setenv("XKEYLOG_FILE", (work / stem).c_str(), 1);
    args.insert(args.begin(), {"--replay", "J", "--close-wait", "2000"});
    const auto began = Clock::now();
    const int status = Start(args)->WaitExit(150000).value_or(-1);
    return {status, std::chrono::duration<double>(Clock::now() - began).count()};
  }
};

// The pause after each launch (3 s) lets its window take the focus before
// the next key, and the close wait lets each program read every key before
// its close request ends it, in both runs alike: what each program gets is
// then the run's doing, not the moment's.
TEST_F(ReplayApp, AReplayGivesEachProgramTheKeysItGotInTheRealRunInTheSameOrderAtAnySpeed) {
  const std::string a = Copy(XKEYLOG_EXE, "xkl-ra"), b = Copy(XKEYLOG_EXE, "xkl-rb");
  setenv("XKEYLOG_PER_PROCESS", "1", 1);
  setenv("XKEYLOG_FILE", (work / "real").c_str(), 1);
  WriteList({a, b}, "QWERTYUIOP");
  const auto began = Clock::now();
  ASSERT_EQ(Start({"--list", "L", "--minutes", "1", "--delay", "3", "--close-wait", "2000", "--start", "--seed",
                   "5", "--journal", "J", "--quit-at-end"})
                ->WaitExit(150000),
            0)
      << Err();
  const double realTook = std::chrono::duration<double>(Clock::now() - began).count();
  const std::map<int, KeyLines> real = KeysBySlot(work / "J", "real");
  ASSERT_EQ(real.size(), 2u) << "each program got keys";
  ASSERT_GT(real.at(1).size() + real.at(2).size(), 100u);
  ASSERT_FALSE(EventsNamed(ReadProgramJournal(work / "J"), "close").empty());
  const auto stops = EventsNamed(ReadProgramJournal(work / "J"), "close");
  ASSERT_LT(stops.front()["tick"].toInt(), EventsNamed(ReadProgramJournal(work / "J"), "end").at(0)["tick"].toInt())
      << "a life ended within the run, and its program was launched again";

  {
    SCOPED_TRACE("at its own speed");
    const auto [status, took] =
        Replay("same", {"--journal", "J1", "--junit", "X1", "--html", "H1", "--report", "R1"});
    ASSERT_EQ(status, 0) << Err();
    EXPECT_EQ(KeysBySlot(work / "J1", "same"), real);
    EXPECT_EQ(Pairs(work / "J1", "launch", "slot"), Pairs(work / "J", "launch", "slot"));
    EXPECT_EQ(Pairs(work / "J1", "key", "vk"), Pairs(work / "J", "key", "vk"));
    EXPECT_EQ(Pairs(work / "J1", "close", "slot"), Pairs(work / "J", "close", "slot"));
    const QJsonObject start = ReadProgramJournal(work / "J1").at(0);
    EXPECT_EQ(start["replay"], "J");
    EXPECT_EQ(start["list"], "J") << "its programs are the journal's";
    EXPECT_EQ(start["minutes"], "1");
    EXPECT_EQ(start["delay"], 3);
    EXPECT_GT(took, realTook * 0.8) << "the ticks of 200 ms and the pauses of 3 s, as in the real run";
    for (const char* file : {"X1", "H1", "R1"}) EXPECT_TRUE(fs::is_regular_file(work / file)) << file;
  }
  {
    SCOPED_TRACE("three times as fast");
    const auto [status, took] = Replay("fast", {"--speed", "3", "--journal", "J3"});
    ASSERT_EQ(status, 0) << Err();
    EXPECT_EQ(KeysBySlot(work / "J3", "fast"), real);
    EXPECT_EQ(Pairs(work / "J3", "key", "vk"), Pairs(work / "J", "key", "vk"));
    EXPECT_LT(took, realTook / 2) << "ticks of 67 ms and pauses of a second";
    for (const auto& pause : EventsNamed(ReadProgramJournal(work / "J3"), "pause")) EXPECT_EQ(pause["asked_ms"], 1000);
  }
  {
    SCOPED_TRACE("the second program's lives alone");
    const auto [status, took] = Replay("only", {"--replay-only", "2", "--speed", "3", "--journal", "J4"});
    ASSERT_EQ(status, 0) << Err();
    std::vector<std::pair<int, int>> launches2;
    for (const auto& [tick, slot] : Pairs(work / "J", "launch", "slot")) {
      if (slot == 2) launches2.emplace_back(tick, slot);
    }
    EXPECT_EQ(Pairs(work / "J4", "launch", "slot"), launches2) << "no launch of the first program";
    const std::map<int, KeyLines> only = KeysBySlot(work / "J4", "only");
    EXPECT_EQ(only, (std::map<int, KeyLines>{{2, real.at(2)}})) << "the keys it got, and no other";
    EXPECT_EQ(ReadProgramJournal(work / "J4").at(0)["replay_only"], 2);
  }
}

// The crash of a real run comes again in its replay, which says so as a
// run started by --start does: status 3, the crash journaled with its signal.
TEST_F(ReplayApp, AReplayInWhichTheJournalsCrashComesAgainEndsWithStatusThree) {
  const std::string crasher = Copy(CRASHER_EXE, "crasher-r");
  WriteList({crasher}, "QW");
  ASSERT_EQ(Start({"--list", "L", "--minutes", "0", "--delay", "2", "--start", "--journal", "J", "--quit-at-end"})
                ->WaitExit(30000),
            3)
      << Err();
  ASSERT_EQ(Crashes(ReadProgramJournal(work / "J")).size(), 1u) << "it crashed in the pause after its launch";
  EXPECT_EQ(Replay("unused", {"--journal", "J2", "--junit", "X2"}).first, 3) << Err();
  const auto crashes = Crashes(ReadProgramJournal(work / "J2"));
  ASSERT_EQ(crashes.size(), 1u);
  EXPECT_EQ(crashes[0]["slot"], 1);
  EXPECT_EQ(crashes[0]["signal"], SIGSEGV);
  EXPECT_NE(ReadBytes(work / "X2").find("type=\"crash\""), std::string::npos);
}

// A program that writes a file when started: what proves a launch.
class ReplayRefusals : public ScriptedAppTest {
 protected:
  void SetUp() override {
    ScriptedAppTest::SetUp();
    marker = MarkerIn(work);
    fs::create_directories(work / "elsewhere");
    elsewhere = MarkerIn(work / "elsewhere");
  }
  fs::path MarkerIn(const fs::path& folder) const {
    const fs::path path = folder / ("launch-marker-" + run);
    WriteBytes(path, "#!/bin/sh\necho launched >> " + (work / "launched").string() + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  fs::path marker, elsewhere;
};

TEST_F(ReplayRefusals, AJournalItCannotUseIsRefusedWithItsLineAndStatusTwoAndNothingIsLaunched) {
  const std::string m = marker.string();
  const std::string start =
      R"({"ms":0,"tick":0,"event":"start","minutes":"1","delay":0,"commands":[")" + m + R"("]})" "\n";
  const std::string launch = R"({"ms":200,"tick":1,"event":"launch","slot":1,"command":")" + m + R"(","result":33})" "\n";
  const std::string pause = R"({"ms":200,"tick":1,"event":"pause","asked_ms":0})" "\n";
  const std::string key = R"({"ms":200,"tick":1,"event":"key","vk":81,"withheld":"own window"})" "\n";
  const std::string pointer = R"({"ms":400,"tick":2,"event":"pointer","dx":4,"dy":-4})" "\n";
  const std::string end = R"({"ms":600,"tick":3,"event":"end"})" "\n";
  const std::string whole = start + launch + pause + key + pointer + end;
  const auto list = [](const fs::path& program, int count = 1) {
    std::string text = std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i) text += program.string() + "\r\n\r\n\r\n\r\n" + program.filename().string() + "\r\n";
    return text;
  };
  const fs::path other = work / ("other-marker-" + run);
  fs::copy_file(marker, other);

  struct Case {
    const char* name;
    std::string journal;
    std::vector<std::string> args;  // after --replay J
    std::string list;               // the list L given with --list; empty: none
    int status;
    std::string says;               // on stderr
  };
  const Case cases[] = {
      // The journal as a run writes it launches its program: the marker
      // proves a launch.
      {"whole", whole, {}, {}, 0, ""},
      {"the same program in another folder", whole, {}, list(work / "elsewhere" / marker.filename()), 0, ""},
      {"a line cut short", start + launch + pause + R"({"ms":200,"tick":1,"event":"ke)", {}, {}, 2,
       "журнал «J», строка 4: не событие журнала"},
      {"truncated between lines", start + launch + pause + key + pointer, {}, {}, 2,
       "журнал «J», строка 5: работа не закончена: нет события end или stop"},
      {"reordered", start + launch + pointer + key + end, {}, {}, 2,
       "журнал «J», строка 4: такт 1 после такта 2: события не по порядку"},
      {"another list's", whole, {}, list(other), 2, "список программ «L» не для журнала «J»: программа 1 в нем «"},
      {"a list of more programs", whole, {}, list(marker, 2), 2, "программ в нем 2, в работе журнала 1"},
      {"no run", launch + pause + end, {}, {}, 2, "журнал «J», строка 1: событие «launch» до начала работы (start)"},
      {"no start at all", R"({"ms":0,"tick":0,"event":"line","text":"x"})" "\n", {}, {}, 2,
       "журнал «J»: в нем нет работы (нет события start)"},
      {"empty", "", {}, {}, 2, "в нем нет работы (нет события start): он пуст"},
      {"a launch of a slot the run has not", start + R"({"ms":1,"tick":1,"event":"launch","slot":2})" "\n" + end, {},
       {}, 2, "строка 2: «slot» события «launch» бывает от 1 до 1, не 2"},
      {"a slot the run has not", whole, {"--replay-only", "2"}, {}, 2, "в работе журнала нет программы 2"},
      {"a journal not there", "", {"--replay", "nowhere.jsonl"}, {}, 2, "журнал «nowhere.jsonl» не прочитан: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(work / "launched");
    fs::remove(work / "J2");
    WriteBytes(work / "J", c.journal);
    std::vector<std::string> args = {"--replay", "J"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (!c.list.empty()) {
      WriteBytes(work / "L", c.list);
      args.insert(args.end(), {"--list", "L"});
    }
    args.insert(args.end(), {"--journal", "J2"});
    EXPECT_EQ(Start(args)->WaitExit(30000), c.status) << Err();
    if (c.status == 0) {
      EXPECT_TRUE(fs::exists(work / "launched")) << "the journal's program was launched";
      EXPECT_EQ(Err(), "");
    } else {
      EXPECT_NE(Err().find(c.says), std::string::npos) << Err();
      EXPECT_FALSE(fs::exists(work / "launched")) << "nothing launched";
      EXPECT_FALSE(fs::exists(work / "J2")) << "no run began";
    }
  }
}

}  // namespace
