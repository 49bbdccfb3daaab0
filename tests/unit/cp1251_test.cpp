#include <gtest/gtest.h>

#include <optional>

#include "platform/text/cp1251.h"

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

// The same decoder as the exact conversion: what is no well-formed UTF-8
// is a question mark for each of its bytes, and the text goes on after it.
TEST(Cp1251, EachByteOfMalformedUtf8BecomesAQuestionMark) {
  EXPECT_EQ(cp1251::FromUtf8("\xC0\xAF" "a"), "??a") << "an overlong slash is no slash";
  EXPECT_EQ(cp1251::FromUtf8("\xED\xA0\x80" "\xD0\xAF"), "???\xDF") << "a surrogate, then Я";
  EXPECT_EQ(cp1251::FromUtf8("\xD0"), "?") << "a cut sequence";
}

struct ExactCase {
  const char* name;
  std::string utf8;
  std::optional<std::string> ansi;  // nothing: no form in the code page
};

TEST(Cp1251, ExactConversionRefusesWhatHasNoFormInTheCodePage) {
  const ExactCase cases[] = {
      {"Latin", "notepad.exe", "notepad.exe"},
      {"Cyrillic", "Блокнот.exe", "Блокнот.exe"_ansi},
      {"every letter of the high half", "ЂЃђ€‰Љ‹ЊЌЋЏ№ёЁ", "ЂЃђ€‰Љ‹ЊЌЋЏ№ёЁ"_ansi},
      {"empty", "", ""},
      {"Chinese", "a\u4E2Db", std::nullopt},
      {"outside the basic plane", "a\U0001F600", std::nullopt},
      {"stray continuation byte", "a\x80", std::nullopt},
      {"cut sequence", "a\xD0", std::nullopt},
      {"overlong slash", "\xC0\xAF", std::nullopt},
      {"overlong in three bytes", "\xE0\x80\xAF", std::nullopt},
      {"surrogate", "\xED\xA0\x80", std::nullopt},
      {"beyond Unicode", "\xF4\x90\x80\x80", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cp1251::FromUtf8Exactly(c.utf8), c.ansi) << c.name;
}

TEST(Cp1251, ExactConversionIsTheWayBackOfEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(cp1251::FromUtf8Exactly(cp1251::ToUtf8(all)), all);
}

// UTF-16 for the wide calls: one code unit per byte, each byte's own, and
// back; the table is held against the system's under Wine as well.
TEST(Cp1251, EveryByteIsOneCodeUnitOfUtf16AndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::wstring wide = cp1251::ToWide(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(wide[0xC0], L'\u0410') << "А";
  EXPECT_EQ(wide[0xB9], L'\u2116') << "№";
  EXPECT_EQ(wide[0x98], wchar_t{0x98}) << "the byte the code page leaves undefined";
  EXPECT_EQ(cp1251::FromWide(wide), all);
  EXPECT_EQ(cp1251::FromWideExactly(wide), all);
}

struct WideCase {
  const char* name;
  std::wstring wide;
  std::string ansi;                // with '?' for what the code page lacks
  std::optional<std::string> exact;  // nothing: no form in the code page
};

TEST(Cp1251, WideCodeUnitsOutsideTheCodePageBecomeQuestionMarks) {
  const WideCase cases[] = {
      {"Cyrillic", L"\u0411\u043B\u043E\u043A.exe", "\xC1\xEB\xEE\xEA.exe", "\xC1\xEB\xEE\xEA.exe"},
      {"a question mark of its own", L"?", "?", "?"},
      {"Chinese", L"a\u4E2Db", "a?b", std::nullopt},
      {"a Latin letter with an accent, no look-alike", L"\u00E9", "?", std::nullopt},
      {"each half of a surrogate pair", std::wstring{L'a', wchar_t(0xD83D), wchar_t(0xDE00)}, "a??", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp1251::FromWide(c.wide), c.ansi) << c.name;
    EXPECT_EQ(cp1251::FromWideExactly(c.wide), c.exact) << c.name;
  }
}

}  // namespace
