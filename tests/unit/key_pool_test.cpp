#include <gtest/gtest.h>

#include "main/run/key_pool.h"
#include "platform/text/cp1251.h"
#include "scripted_random.h"

namespace {

struct PoolCase {
  friend void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string allowed;
  std::string extra;
  std::string pool;
};

class BuildKeyPoolTest : public testing::TestWithParam<PoolCase> {};

TEST_P(BuildKeyPoolTest, Pool) {
  RunState state;
  state.ProgramSlots[3].AllowedKeys = GetParam().allowed;
  state.ProgramSlots[3].ExtraKeys = GetParam().extra;
  BuildKeyPool(state, 3);
  EXPECT_EQ(state.KeyPool, GetParam().pool);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildKeyPoolTest,
    testing::Values(
        PoolCase{"LowerCaseF10MatchesF1Too", "AB", "f10", "AB\x70\x79"},
        PoolCase{"PageUpPageDownAlsoUpDown", "", "PageUp, PageDown", "\x21\x22\x26\x28"},
        PoolCase{"TableOrderNotTextOrder", "", "shift+tab", std::string("\x09\x10")},
        PoolCase{"EveryNameInTableOrder", "",
                 "gray/ gray. gray- gray+ gray* numlock pause scroolllock printscreen delete down right up left "
                 "home end pagedown pageup insert esc capslock alt ctrl shift enter tab backspace "
                 "f10 f9 f8 f7 f6 f5 f4 f3 f2 f1",
                 "\x70\x71\x72\x73\x74\x75\x76\x77\x78\x79\x08\x09\x0D\x10\x11\x12\x14\x1B\x2D\x21\x22\x23"
                 "\x24\x25\x26\x27\x28\x2E\x2C\x91\x13\x90\x6A\x6B\x6D\x6E\x6F"},
        PoolCase{"NameAppendsOnce", "", "ENTER ENTER", "\x0D"},
        PoolCase{"OnlyTheMisspeltScrollLock", "", "SCROLLLOCK", ""},
        PoolCase{"MisspeltScrollLock", "", "scroolllock", "\x91"},
        PoolCase{"EscapeContainsEsc", "", "escape", "\x1B"},
        PoolCase{"TrimsBlanksAndControls", "  QWE\t", "", "QWE"},
        PoolCase{"KeepsInnerSpace", "Q W", "", "Q W"},
        PoolCase{"EmptyPool", "", "no names here", ""},
        PoolCase{"AllowedKeysNotUpperCased", "abc", "", "abc"},
        PoolCase{"CyrillicExtraUpperCased", "", "ф1 gray* gray/", "\x6A\x6F"},
        PoolCase{"DuplicatesKept", "AAB", "", "AAB"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyNameOf, NamesAKeyAsTheListWritesIt) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {'A', "A"},       {'7', "7"},        {0x0D, "ENTER"}, {0x70, "F1"},  {0x79, "F10"},  {0x2D, "INSERT"},
      {0x2E, "DELETE"}, {0x2C, "PRINTSCREEN"}, {0x61, "a"}, {0x60, "`"},   {0x6A, "GRAY*"}, {0x20, "SPACE"},
      {0x91, "SCROOLLLOCK"}, {0xBA, "0xBA"},  {0x03, "0x03"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(KeyNameOf(code), name) << int(code);
}

TEST(PickRandomKey, EmptyPoolGivesNoKey) {
  RunState state;
  ScriptedRandom random;
  EXPECT_FALSE(PickRandomKey(state, random).has_value());
}

TEST(PickRandomKey, TakesTheDrawnPosition) {
  RunState state;
  state.KeyPool = "XYZ";
  ScriptedRandom random;
  random.numbers = {0, 2, 1};
  EXPECT_EQ(PickRandomKey(state, random), 'X');
  EXPECT_EQ(PickRandomKey(state, random), 'Z');
  EXPECT_EQ(PickRandomKey(state, random), 'Y');
}

TEST(PickRandomKey, CoversTheWholePoolUniformly) {
  RunState state;
  state.KeyPool = "AB";
  ClockSeededRandom random;
  random.Randomize();
  int a = 0;
  for (int i = 0; i < 10000; ++i) a += PickRandomKey(state, random) == 'A';
  EXPECT_GT(a, 4500);
  EXPECT_LT(a, 5500);
}

TEST(Slots, NumberOutsideTheTableThrows) {
  RunState state;
  EXPECT_THROW(state.ProgramSlots[0], std::out_of_range);
  EXPECT_THROW(state.SlotHandles[17], std::out_of_range);
  EXPECT_NO_THROW(state.ProgramSlots[16]);
}

}  // namespace
