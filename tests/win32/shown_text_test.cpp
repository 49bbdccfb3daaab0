// The Win32 memo's shown text: lines and marks in, the exact text out.
#include "platform/vcl/win32/shown_text.h"

#include <gtest/gtest.h>

#include "platform/text/cp1251.h"

namespace {

using namespace vcl::win32;

TEST(ShownText, LineBreaksBecomeCrLfAndLongLinesGetAMark) {
  const std::string longLine(kEditLineLimits.wholeLineMax + 10, 'x');
  const ShownText shown = ShowText("a\nb\rc\r\n" + longLine + "\r\n");
  ASSERT_EQ(shown.hidden.size(), 1u);
  EXPECT_EQ(shown.hidden[0].size(), longLine.size() - kEditLineLimits.shownHead - kEditLineLimits.shownTail);
  const std::wstring mark = std::wstring(1, kMarkOpen) + cp1251::ToWide("… скрыто 522 байта …"_ansi) + kMarkClose;
  EXPECT_EQ(shown.text, L"a\r\nb\r\nc\r\n" + std::wstring(kEditLineLimits.shownHead, L'x') + mark +
                            std::wstring(kEditLineLimits.shownTail, L'x') + L"\r\n");
  EXPECT_EQ(ExactText(shown.text, shown.hidden), "a\r\nb\r\nc\r\n" + longLine + "\r\n");
}

TEST(ShownText, MarksAreFoundAndARangeThatCutsOneTakesItWhole) {
  const std::wstring text = L"ab\u25C4mark\u25BAcd\u25C4two\u25BA";
  const auto marks = MarksIn(text);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].start, 2u);
  EXPECT_EQ(marks[0].end, 8u);
  EXPECT_EQ(MarksBefore(marks, 2), 0u);
  EXPECT_EQ(MarksBefore(marks, 3), 1u);
  EXPECT_EQ(MarkAround(marks, 2), nullptr) << "before the mark is not inside it";
  EXPECT_EQ(MarkAround(marks, 8), nullptr) << "nor after it";
  EXPECT_EQ(MarkAround(marks, 5), &marks[0]);
  std::size_t from = 4, to = 11;
  CoverWholeMarks(marks, from, to);
  EXPECT_EQ(from, 2u);
  EXPECT_EQ(to, 15u);
  EXPECT_EQ(ExactText(std::wstring_view(text).substr(8), {"one", "two"}, 1), "cdtwo");
  EXPECT_EQ(ExactText(text, {"one"}), "abonecd") << "a mark without bytes left counts as none";
}

TEST(ShownText, EveryByteOfTheCodePageSurvives) {
  std::string all;
  for (int b = 0x20; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(ExactText(ShowText(all).text, {}), all);
}

}  // namespace
