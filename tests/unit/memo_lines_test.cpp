// A very long line of the memo, shown shortened: which bytes are shown,
// which the mark stands for, and the mark's caption.
#include "platform/vcl/memo_lines.h"

#include <gtest/gtest.h>

#include "platform/text/cp1251.h"

namespace {

constexpr LineLimits kLimits{100, 10, 5};

std::string Line(std::size_t size) {
  std::string line;
  for (std::size_t i = 0; i < size; ++i) line += static_cast<char>('a' + i % 26);
  return line;
}

TEST(MemoLines, ALineUpToTheLimitIsShownWhole) {
  for (std::size_t size : {std::size_t{0}, std::size_t{15}, std::size_t{100}}) {
    const std::string line = Line(size);
    const ShownLine shown = ShowLine(line, kLimits);
    EXPECT_FALSE(shown.Shortened()) << size;
    EXPECT_EQ(shown.head, line);
    EXPECT_TRUE(shown.tail.empty());
  }
}

TEST(MemoLines, ALongerLineShowsItsHeadAndTailAroundWhatTheMarkStandsFor) {
  const std::string line = Line(101);
  const ShownLine shown = ShowLine(line, kLimits);
  ASSERT_TRUE(shown.Shortened());
  EXPECT_EQ(shown.head, line.substr(0, 10));
  EXPECT_EQ(shown.hidden, line.substr(10, 86));
  EXPECT_EQ(shown.tail, line.substr(96));
  EXPECT_EQ(std::string(shown.head) + std::string(shown.hidden) + std::string(shown.tail), line) << "nothing lost";
}

TEST(MemoLines, TheMarkSaysHowManyBytesItStandsFor) {
  const struct {
    std::size_t bytes;
    const char* caption;
  } cases[] = {
      {1, "[… скрыто 1 байт …]"},       {2, "[… скрыто 2 байта …]"},     {4, "[… скрыто 4 байта …]"},
      {5, "[… скрыто 5 байт …]"},       {11, "[… скрыто 11 байт …]"},    {12, "[… скрыто 12 байт …]"},
      {22, "[… скрыто 22 байта …]"},    {112, "[… скрыто 112 байт …]"},  {1044476, "[… скрыто 1044476 байт …]"},
      {1044473, "[… скрыто 1044473 байта …]"},
  };
  for (const auto& c : cases) EXPECT_EQ(cp1251::ToUtf8(MarkCaption(c.bytes)), c.caption) << c.bytes;
}

}  // namespace
