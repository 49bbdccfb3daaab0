// A journal read as a replay's script: what each tick does, the programs
// and their image names, one slot kept alone, the choices a replay's ticks
// take from it at any speed, and the journals refused, each with its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/replay/replay_choices.h"
#include "main/replay/replay_script.h"
#include "platform/text/cp1251.h"
#include "scripted_random.h"

namespace {

// A journal as a run of two programs writes it: both launched at tick 1,
// the first stopped and launched again at tick 150, the run's end at 300,
// and the lines replay does not use among them; after the end, the close
// walk's kill and close requests.
const std::string kJournal =
    R"({"ms":0,"tick":0,"event":"start","seed":7,"minutes":"1","delay":1,"run_ticks":300,"programs":2,"commands":["/p/a","/p/b"]})" "\n"
    R"({"ms":0,"tick":0,"event":"line","text":"Старт 10:00:00"})" "\n"
    R"({"ms":200,"tick":1,"event":"launch","slot":1,"command":"/p/a","result":33,"pid":100})" "\n"
    R"({"ms":1200,"tick":1,"event":"pause","asked_ms":1000,"lasted_ms":1000,"cut_short":false})" "\n"
    R"({"ms":1200,"tick":1,"event":"launch","slot":2,"command":"/p/b","result":34,"pid":101})" "\n"
    R"({"ms":2200,"tick":1,"event":"pause","asked_ms":1000,"lasted_ms":1000,"cut_short":false})" "\n"
    R"({"ms":2200,"tick":1,"event":"key","vk":81,"name":"Q","pid":101,"handle":34,"last":true})" "\n"
    R"({"ms":2400,"tick":2,"event":"key","vk":87,"name":"W","withheld":"own window"})" "\n"
    R"({"ms":2400,"tick":2,"event":"pointer","dx":4,"dy":-4})" "\n"
    R"({"ms":3000,"tick":5,"event":"sample","slots":[[1,33,1,900,null,null,10,1,4,null,null]]})" "\n"
    R"({"ms":3100,"tick":5,"event":"key","name":"ENTER","pid":101,"handle":34,"last":true})" "\n"
    R"({"ms":30000,"tick":150,"event":"close","slot":1,"handle":33})" "\n"
    R"({"ms":30000,"tick":150,"event":"kill","image":"a.bin","pids":[100]})" "\n"
    R"({"ms":30000,"tick":150,"event":"exit","slot":1,"command":"/p/a","handle":33,"pid":100,"signal":9,"after":"kill","crash":false,"keys":[]})" "\n"
    R"({"ms":30001,"tick":150,"event":"launch","slot":1,"command":"/p/a","result":35,"pid":102})" "\n"
    R"({"ms":31001,"tick":150,"event":"pause","asked_ms":1000,"lasted_ms":1000,"cut_short":false})" "\n"
    R"({"ms":31001,"tick":150,"event":"key","vk":69,"name":"E","pid":102,"handle":35,"last":true})" "\n"
    R"({"ms":60000,"tick":300,"event":"end"})" "\n"
    R"({"ms":60001,"tick":300,"event":"kill","image":"b.bin","pids":[101]})" "\n"
    R"({"ms":60001,"tick":300,"event":"close","slot":2,"handle":34})" "\n";

std::vector<std::uint8_t> KeysOf(const ReplayTick* tick) {
  std::vector<std::uint8_t> keys;
  if (tick) {
    for (const KeyChoice& k : tick->keys) keys.push_back(k.key);
  }
  return keys;
}

TEST(ReplayScript, EachTickHoldsWhatTheRunDidInItAndThePassedOverLinesAreNot) {
  const ReplayScript script = ReplayScriptOfText(kJournal, "J");
  ASSERT_EQ(script.programs.size(), 2u);
  EXPECT_EQ(script.programs[0].command, "/p/a");
  EXPECT_EQ(script.programs[0].image, "a.bin") << "the kill that followed its close request";
  EXPECT_EQ(script.programs[1].image, "b") << "its command's file name: the close walk's kill is after the end";
  EXPECT_EQ(script.minutes, AnsiString("1"));
  EXPECT_EQ(script.delaySeconds, 1);
  EXPECT_EQ(script.seed, 7u);
  EXPECT_EQ(script.lastTick, 300);

  const ReplayTick* first = script.At(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->launches, (std::vector<int>{1, 2}));
  EXPECT_EQ(first->pausesMs, (std::map<int, std::uint32_t>{{1, 1000}, {2, 1000}})) << "each after its own launch";
  EXPECT_EQ(KeysOf(first), (std::vector<std::uint8_t>{81}));
  const ReplayTick* second = script.At(2);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->keys.size(), 1u);
  EXPECT_EQ(second->keys[0].withheld, "own window") << "withheld in the replay too";
  ASSERT_EQ(second->pointerSteps.size(), 1u);
  EXPECT_EQ(second->pointerSteps[0].dx, 4);
  EXPECT_EQ(second->pointerSteps[0].dy, -4);
  EXPECT_EQ(KeysOf(script.At(5)), (std::vector<std::uint8_t>{0x0D})) << "a key given by its name alone";
  EXPECT_EQ(script.At(3), nullptr) << "a tick where nothing is done";
  const ReplayTick* stop = script.At(150);
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->stops, (std::vector<int>{1}));
  EXPECT_EQ(stop->launches, (std::vector<int>{1}));
  EXPECT_EQ(script.At(300), nullptr) << "the close walk after the end is not the run's";
  EXPECT_EQ(script.NextStop(1, 1), 150);
  EXPECT_EQ(script.NextStop(1, 150), std::nullopt);
  EXPECT_EQ(script.NextStop(2, 1), std::nullopt);
}

TEST(ReplayScript, OneSlotKeepsItsLivesTheKeysItsWindowsTookAndThePointerWhileItLived) {
  const ReplayScript only2 = ReplayScriptOfText(kJournal, "J", 2);
  EXPECT_EQ(only2.programs.size(), 2u) << "the slots keep their numbers";
  EXPECT_EQ(only2.At(1)->launches, (std::vector<int>{2}));
  EXPECT_EQ(only2.At(1)->pausesMs, (std::map<int, std::uint32_t>{{2, 1000}}));
  EXPECT_EQ(KeysOf(only2.At(1)), (std::vector<std::uint8_t>{81}));
  ASSERT_NE(only2.At(2), nullptr);
  EXPECT_TRUE(only2.At(2)->keys.empty()) << "a withheld key went to no program";
  EXPECT_EQ(only2.At(2)->pointerSteps.size(), 1u);
  EXPECT_EQ(KeysOf(only2.At(5)), (std::vector<std::uint8_t>{0x0D}));
  EXPECT_EQ(only2.At(150), nullptr) << "the other slot's stop, launch and key are not its";
  EXPECT_EQ(only2.lastTick, 300);

  const ReplayScript only1 = ReplayScriptOfText(kJournal, "J", 1);
  EXPECT_EQ(KeysOf(only1.At(1)), std::vector<std::uint8_t>{}) << "the key went to the other program";
  EXPECT_EQ(KeysOf(only1.At(150)), (std::vector<std::uint8_t>{69})) << "its second life's key";
  EXPECT_EQ(only1.At(150)->stops, (std::vector<int>{1}));
}

TEST(ReplayChoices, EachTickAsksTheScriptAndASpeedShortensTheTicksAndPauses) {
  const ReplayScript script = ReplayScriptOfText(kJournal, "J");
  ScriptedRandom random;
  RunState state;
  for (const double speed : {1.0, 4.0}) {
    SCOPED_TRACE(speed);
    ReplayChoices choices(script, speed);
    EXPECT_EQ(choices.TickMs(), speed == 1.0 ? 200 : 50);
    choices.TickBegins();  // tick 1
    EXPECT_TRUE(choices.Launches(1, false)) << "whatever the count says";
    EXPECT_TRUE(choices.Launches(2, false));
    EXPECT_FALSE(choices.Stops(1, true)) << "a life is over where the journal says";
    EXPECT_EQ(choices.PauseMs(1, 3000), speed == 1.0 ? 1000u : 250u);
    EXPECT_EQ(choices.IntervalsPaused(15, choices.PauseMs(1, 3000)), 5) << "its own intervals that the pause took";
    EXPECT_EQ(choices.IntervalsPaused(15, 0), 0) << "a launch the journal gave no pause";
    EXPECT_EQ(choices.NewLife(1, random), 149) << "to the next stop";
    EXPECT_EQ(choices.Keys(state, random).size(), 1u);
    EXPECT_FALSE(choices.RunOver(true)) << "the run's clock does not end a replay";
    state.MouseOverPad = true;
    EXPECT_TRUE(choices.PointerSteps(state, 89, 97).empty()) << "the pointer steps where the journal says";
    choices.TickBegins();  // tick 2
    EXPECT_EQ(choices.PointerSteps(state, 89, 97).size(), 1u);
    EXPECT_FALSE(state.MouseOverPad);
    EXPECT_EQ(choices.PauseMs(1, 3000), 0u) << "no launch, no pause";
    for (int tick = 3; tick < 150; ++tick) {
      choices.TickBegins();
      EXPECT_FALSE(choices.Stops(1, true) || choices.Launches(1, true)) << tick;
    }
    choices.TickBegins();  // tick 150
    EXPECT_TRUE(choices.Stops(1, false));
    EXPECT_TRUE(choices.Launches(1, false));
    EXPECT_FALSE(choices.Stops(2, false));
    EXPECT_EQ(choices.NewLife(1, random), 151) << "to the run's end";
    for (int tick = 151; tick < 300; ++tick) {
      choices.TickBegins();
      EXPECT_FALSE(choices.RunOver(false));
    }
    choices.TickBegins();  // tick 300
    EXPECT_TRUE(choices.RunOver(false));
  }
}

// The lines of the journal above, one changed or taken out.
std::string Edited(std::size_t line, const std::string& with) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = kJournal.find('\n', from)) != std::string::npos; from = end + 1) {
    lines.push_back(kJournal.substr(from, end - from + 1));
  }
  lines.at(line - 1) = with;
  std::string text;
  for (const auto& l : lines) text += l;
  return text;
}

TEST(ReplayScript, AJournalThatCannotBeReplayedIsRefusedWithTheLineThatSaysWhy) {
  struct Case {
    const char* name;
    std::string journal;
    std::string refusal;
    std::optional<int> only = std::nullopt;
  };
  const std::string head = kJournal.substr(0, kJournal.find('\n') + 1);
  const Case cases[] = {
      {"empty", "", "журнал «J»: в нем нет работы (нет события start): он пуст"},
      {"blank lines only", "\n\n", "журнал «J»: в нем нет работы (нет события start)"},
      {"no start", kJournal.substr(kJournal.find('\n') + 1), "журнал «J», строка 2: событие «launch» до начала работы"},
      {"reports only", R"({"ms":0,"tick":0,"event":"report","saved":true})" "\n", "нет события start"},
      {"a line cut short at the end", kJournal + R"({"ms":60002,"tick":300,"event":"ex)",
       "журнал «J», строка 21: не событие журнала"},
      {"no end", kJournal.substr(0, kJournal.find(R"({"ms":60000)")), "журнал «J», строка 17: работа не закончена"},
      {"garbage inside", Edited(10, "garbage\n"), "строка 10: не событие журнала"},
      {"ticks backwards", Edited(9, R"({"ms":2400,"tick":0,"event":"pointer","dx":4,"dy":-4})" "\n"),
       "строка 9: такт 0 после такта 2: события не по порядку"},
      {"a tick of no number", Edited(7, R"({"ms":2200,"tick":"1","event":"key","vk":81})" "\n"),
       "строка 7: у события «key» нет числа «tick»"},
      {"a launch of a slot the run has not", Edited(5, R"({"ms":1,"tick":1,"event":"launch","slot":3})" "\n"),
       "строка 5: «slot» события «launch» бывает от 1 до 2, не 3"},
      {"a launch of no slot", Edited(5, R"({"ms":1,"tick":1,"event":"launch"})" "\n"),
       "строка 5: у события «launch» нет числа «slot»"},
      {"a close of a slot the run has not", Edited(12, R"({"ms":1,"tick":150,"event":"close","slot":0})" "\n"),
       "строка 12: «slot» события «close» бывает от 1 до 2, не 0"},
      {"a key beyond a byte", Edited(7, R"({"ms":1,"tick":1,"event":"key","vk":256})" "\n"),
       "строка 7: «vk» события «key» бывает от 0 до 255, не 256"},
      {"a key of no name", Edited(7, R"({"ms":1,"tick":1,"event":"key","name":"CTRL+Q"})" "\n"),
       "строка 7: у события «key» имя клавиши «CTRL+Q», какого не бывает"},
      {"a key of neither", Edited(7, R"({"ms":1,"tick":1,"event":"key"})" "\n"), "ни «vk», ни «name»"},
      {"a pause too long", Edited(4, R"({"ms":1,"tick":1,"event":"pause","asked_ms":25001})" "\n"),
       "строка 4: «asked_ms» события «pause» бывает от 0 до 25000, не 25001"},
      {"a pointer step too far", Edited(9, R"({"ms":1,"tick":2,"event":"pointer","dx":4,"dy":-10001})" "\n"),
       "строка 9: «dy»"},
      {"a key before the first tick", Edited(3, R"({"ms":1,"tick":0,"event":"key","vk":81})" "\n"),
       "строка 3: событие «key» в такте 0"},
      {"a start with no programs", Edited(1, R"({"ms":0,"tick":0,"event":"start","commands":[]})" "\n"),
       "строка 1: у события «start» нет списка программ «commands»"},
      {"a start of seventeen programs",
       Edited(1, R"({"ms":0,"tick":0,"event":"start","commands":["a","a","a","a","a","a","a","a","a","a","a","a","a","a","a","a","a"]})" "\n"),
       "в «commands» 17 программ, а бывает не больше 16"},
      {"a delay the window has not", Edited(1, R"({"ms":0,"tick":0,"event":"start","delay":26,"commands":["a"]})" "\n"),
       "строка 1: «delay» события «start» бывает от 0 до 25, не 26"},
      {"a command not in code page 1251", Edited(1, R"({"ms":0,"tick":0,"event":"start","commands":["日本"]})" "\n"),
       "команда программы 1 «日本» не годится для запуска: ее нет в кодовой странице 1251"},
      {"an empty command", Edited(1, R"({"ms":0,"tick":0,"event":"start","commands":["a",""]})" "\n"),
       "строка 1: команда программы 2 пуста"},
      {"a command of two lines", Edited(1, R"({"ms":0,"tick":0,"event":"start","commands":["a\r\nb"]})" "\n"),
       "строка 1: команда программы 1 не в одну строку"},
      {"a second start", Edited(10, R"({"ms":3000,"tick":5,"event":"start","commands":["a"]})" "\n"),
       "строка 10: вторая работа (start), а первая не закончена"},
      {"a slot beyond the run's", kJournal, "строка 1: в работе журнала нет программы 3 (программ: 2)", 3},
      {"a slot never launched", head + R"({"ms":1,"tick":1,"event":"end"})" "\n",
       "журнал «J»: программа 2 в нем ни разу не запущена", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReplayScriptOfText(c.journal, "J", c.only);
      ADD_FAILURE() << "not refused";
    } catch (const ReplayRefused& e) {
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
}

TEST(ReplayScript, AJournalThatIsNotThereIsRefusedWithTheSystemsWord) {
  try {
    ReadReplayScript("/nonexistent/tessarin-replay/J.jsonl", "J.jsonl");
    ADD_FAILURE() << "not refused";
  } catch (const ReplayRefused& e) {
    EXPECT_EQ(std::string(e.what()).rfind("журнал «J.jsonl» не прочитан: ", 0), 0u) << e.what();
  }
}

// What a tool that edits journals leaves: one life with gaps in its ticks,
// and the lines of the others dropped.
TEST(ReplayScript, AnEditedJournalWithGapsInItsTicksIsReplayedAsItStands) {
  const std::string edited =
      R"({"ms":0,"tick":0,"event":"start","commands":["/p/a","/p/b"]})" "\n"
      R"({"ms":30001,"tick":150,"event":"launch","slot":1,"result":35})" "\n"
      R"({"ms":31001,"tick":150,"event":"pause","asked_ms":0})" "\n"
      R"({"ms":31001,"tick":152,"event":"key","vk":69})" "\n"
      R"({"ms":31001,"tick":160,"event":"key","vk":70})" "\n"
      R"({"ms":31001,"tick":161,"event":"close","slot":1})" "\n"
      R"({"ms":31001,"tick":161,"event":"kill","image":"a"})" "\n"
      R"({"ms":60000,"tick":161,"event":"end"})" "\n";
  const ReplayScript script = ReplayScriptOfText(edited, "J");
  EXPECT_EQ(script.delaySeconds, 0);
  EXPECT_EQ(script.minutes, std::nullopt);
  EXPECT_EQ(script.At(150)->launches, (std::vector<int>{1}));
  EXPECT_EQ(KeysOf(script.At(152)), (std::vector<std::uint8_t>{69}));
  EXPECT_EQ(KeysOf(script.At(160)), (std::vector<std::uint8_t>{70}));
  EXPECT_EQ(script.At(161)->stops, (std::vector<int>{1}));
  EXPECT_EQ(script.lastTick, 161);
}

}  // namespace
