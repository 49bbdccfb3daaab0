#include <gtest/gtest.h>

#include "platform/errors/exceptions.h"
#include "platform/text/int_text.h"

namespace {

struct Accepted {
  friend void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* text;
  std::int32_t value;
};

class StrToIntAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(StrToIntAccepts, Value) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(
    Forms, StrToIntAccepts,
    testing::Values(Accepted{"Zero", "0", 0}, Accepted{"Plain", "152", 152}, Accepted{"Plus", "+7", 7},
                    Accepted{"Minus", "-12", -12}, Accepted{"LeadingSpaces", "   5", 5},
                    Accepted{"LeadingZeros", "0000000000042", 42}, Accepted{"Max", "2147483647", 2147483647},
                    Accepted{"Min", "-2147483648", INT32_MIN}, Accepted{"Dollar", "$10", 16},
                    Accepted{"LowerX", "xff", 255}, Accepted{"UpperX", "XFF", 255}, Accepted{"ZeroX", "0x1A", 26},
                    Accepted{"ZeroUpperX", "0XaB", 171}, Accepted{"EightHexDigits", "$FFFFFFFF", -1},
                    Accepted{"HexPattern", "$80000000", INT32_MIN}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
  friend void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* text;
};

class StrToIntRefuses : public testing::TestWithParam<Refused> {};

TEST_P(StrToIntRefuses, WithItsMessage) {
  try {
    StrToInt(GetParam().text);
    FAIL() << "no failure for '" << GetParam().text << "'";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'" + std::string(GetParam().text) + "' is not a valid integer value");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, StrToIntRefuses,
    testing::Values(Refused{"Empty", ""}, Refused{"BlanksOnly", "   "}, Refused{"TrailingBlank", "5 "},
                    Refused{"LeadingTab", "\t5"}, Refused{"SignOnly", "-"}, Refused{"PrefixOnly", "$"},
                    Refused{"ZeroXOnly", "0x"}, Refused{"Letters", "abc"}, Refused{"Inner", "1 2"},
                    Refused{"AboveMax", "2147483648"}, Refused{"BelowMin", "-2147483649"},
                    Refused{"NineHexDigits", "$100000000"}, Refused{"SignedHex", "-$10"},
                    Refused{"BadHexDigit", "$1G"}, Refused{"Decimal", "1.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntToStr, CanonicalDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-15), "-15");
  EXPECT_EQ(IntToStr(2147483647), "2147483647");
}

}  // namespace

namespace {
TEST(StrToInt, MessageKeepsAZeroByteOfTheText) {
  const std::string text("$\0", 2);
  try {
    StrToInt(text);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
  }
}
}  // namespace
