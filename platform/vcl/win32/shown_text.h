#pragma once
// The memo's text as the EDIT shows it: lines separated by CR LF, and each
// line longer than the EDIT can lay out in time shortened (memo_lines.h).
// A shortened line's mark is its caption between kMarkOpen and kMarkClose,
// two characters that code page 1251 lacks, so that no typed or pasted text
// can hold them; the memo keeps the bytes of the marks in the order of the
// marks in the text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/ansi_string.h"
#include "platform/vcl/memo_lines.h"

namespace vcl::win32 {

inline constexpr wchar_t kMarkOpen = L'\u25C4';   // ◄
inline constexpr wchar_t kMarkClose = L'\u25BA';  // ►

// A word-wrapped EDIT takes time that grows with the square of a line's
// length: 2 KiB take it some 60 ms under Wine, 64 KiB half a minute.
inline constexpr LineLimits kEditLineLimits{1024, 384, 128};

struct ShownText {
  std::wstring text;
  std::vector<AnsiString> hidden;  // the bytes of its marks, in order
};

// A text of code page 1251 as shown: CR LF, a lone CR and a lone LF each
// break a line.
ShownText ShowText(std::string_view text);

// Where a mark is in a shown text: from its kMarkOpen to after its
// kMarkClose.
struct MarkSpan {
  std::size_t start;
  std::size_t end;
};
std::vector<MarkSpan> MarksIn(std::wstring_view shown);
// The mark that holds a place strictly inside, or nothing.
const MarkSpan* MarkAround(const std::vector<MarkSpan>& marks, std::size_t place);
// How many marks start before a place.
std::size_t MarksBefore(const std::vector<MarkSpan>& marks, std::size_t place);
// A range widened so that it cuts no mark.
void CoverWholeMarks(const std::vector<MarkSpan>& marks, std::size_t& from, std::size_t& to);

// The exact text of a shown text: the marks replaced by their bytes, which
// begin at hidden[firstMark]; a mark without bytes left counts as none.
AnsiString ExactText(std::wstring_view shown, const std::vector<AnsiString>& hidden, std::size_t firstMark = 0);

}  // namespace vcl::win32
