#include "platform/vcl/win32/shown_text.h"

#include "platform/text/cp1251.h"
#include "platform/text/line_breaks.h"

namespace vcl::win32 {

namespace {

void AppendWide(std::wstring& out, std::string_view bytes) { out += cp1251::ToWide(bytes); }

// "◄… скрыто 86 байт …►": the shared caption, its brackets made marks.
void AppendMark(std::wstring& out, std::size_t hiddenBytes) {
  const AnsiString caption = MarkCaption(hiddenBytes);
  out += kMarkOpen;
  AppendWide(out, std::string_view(caption).substr(1, caption.size() - 2));
  out += kMarkClose;
}

}  // namespace

ShownText ShowText(std::string_view text) {
  ShownText shown;
  shown.text.reserve(text.size() + text.size() / 32);
  for (std::size_t start = 0;;) {
    const LineSpan line = LineAt(text, start);
    const ShownLine part = ShowLine(text.substr(start, line.end - start), kEditLineLimits);
    AppendWide(shown.text, part.head);
    if (part.Shortened()) {
      AppendMark(shown.text, part.hidden.size());
      shown.hidden.emplace_back(part.hidden);
      AppendWide(shown.text, part.tail);
    }
    if (line.next == std::string_view::npos) break;
    shown.text += L"\r\n";
    start = line.next;
  }
  return shown;
}

std::vector<MarkSpan> MarksIn(std::wstring_view shown) {
  std::vector<MarkSpan> marks;
  for (std::size_t at = shown.find(kMarkOpen); at != std::wstring_view::npos; at = shown.find(kMarkOpen, at + 1)) {
    const std::size_t close = shown.find(kMarkClose, at + 1);
    if (close == std::wstring_view::npos) break;
    marks.push_back({at, close + 1});
    at = close;
  }
  return marks;
}

const MarkSpan* MarkAround(const std::vector<MarkSpan>& marks, std::size_t place) {
  for (const MarkSpan& mark : marks) {
    if (place > mark.start && place < mark.end) return &mark;
  }
  return nullptr;
}

std::size_t MarksBefore(const std::vector<MarkSpan>& marks, std::size_t place) {
  std::size_t count = 0;
  for (const MarkSpan& mark : marks) count += mark.start < place ? 1 : 0;
  return count;
}

void CoverWholeMarks(const std::vector<MarkSpan>& marks, std::size_t& from, std::size_t& to) {
  for (const MarkSpan& mark : marks) {
    if (from > mark.start && from < mark.end) from = mark.start;
    if (to > mark.start && to < mark.end) to = mark.end;
  }
}

AnsiString ExactText(std::wstring_view shown, const std::vector<AnsiString>& hidden, std::size_t firstMark) {
  AnsiString out;
  out.reserve(shown.size());
  std::size_t mark = firstMark;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == kMarkOpen) {
      const std::size_t close = shown.find(kMarkClose, i + 1);
      if (close != std::wstring_view::npos) {
        if (mark < hidden.size()) out += hidden[mark];
        ++mark;
        i = close;
        continue;
      }
    }
    out += static_cast<char>(cp1251::FromUnicode(static_cast<char32_t>(shown[i])));
  }
  return out;
}

}  // namespace vcl::win32
