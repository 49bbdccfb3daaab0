#include <gtest/gtest.h>

#include "text/cp1251.h"

namespace {

TEST(Cp1251, UpperCaseForFileNamesTakesEveryLetter) {
  EXPECT_EQ(AnsiUpperCaseFileName("блокнот.exe"_ansi), "БЛОКНОТ.EXE"_ansi);
  EXPECT_EQ(AnsiUpperCaseFileName("ёжик ї є ў ђ"_ansi), "ЁЖИК Ї Є Ў Ђ"_ansi);
  EXPECT_EQ(AnsiUpperCaseFileName("Aa-1_"), "AA-1_");
}

TEST(Cp1251, AsciiUpperCaseLeavesOtherBytes) {
  EXPECT_EQ(AsciiUpperCase("блокнот.exe"_ansi), "блокнот.EXE"_ansi);
}

TEST(Cp1251, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(cp1251::FromUtf8(cp1251::ToUtf8(all)), all);
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(cp1251::FromUtf8("a\u4E2Db"), "a?b");
  EXPECT_EQ(cp1251::FromUtf8("a\xFF" "b"), "a?b");
}

}  // namespace
