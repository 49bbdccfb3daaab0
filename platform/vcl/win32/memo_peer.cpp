// The memo: a multi-line EDIT with word wrap and a vertical scroll bar,
// wrapped so that a shortened line's mark is kept and edited whole, the
// clipboard carries the exact bytes, and nothing undoes an edit behind the
// marks' back.
#include <windows.h>

#include <algorithm>

#include "platform/text/cp1251.h"
#include "platform/vcl/win32/clipboard_text.h"
#include "platform/vcl/win32/guard.h"
#include "platform/vcl/win32/shown_text.h"
#include "platform/vcl/win32/win32_peer.h"

namespace vcl::win32 {

namespace {

class MemoPeerWin32 : public WindowPeer<MemoPeer> {
 public:
  explicit MemoPeerWin32(Win32Parent& parent) {
    Create(L"EDIT", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL,
           WS_EX_CLIENTEDGE, parent, Procedure);
    WhenMade([this] { SendMessageW(Hwnd(), EM_SETLIMITTEXT, 0x7FFFFFFE, 0); });
  }

  AnsiString Text() const override {
    const std::wstring shown = Shown();
    return hidden_.empty() ? cp1251::FromWide(shown) : ExactText(shown, hidden_);
  }

  void SetText(const AnsiString& text) override {
    ShownText shown = ShowText(text);
    hidden_ = std::move(shown.hidden);
    SetWindowTextW(Hwnd(), shown.text.c_str());
    SendMessageW(Hwnd(), EM_SETSEL, 0, 0);
    SendMessageW(Hwnd(), EM_SCROLLCARET, 0, 0);
  }

  void Clear() override {
    SetWindowTextW(Hwnd(), L"");
    hidden_.clear();
  }

  // The last line as the EDIT lays it out is empty: nothing, or a break.
  bool EndsWithBreak() const override {
    const auto lines = SendMessageW(Hwnd(), EM_GETLINECOUNT, 0, 0);
    const auto last = SendMessageW(Hwnd(), EM_LINEINDEX, static_cast<WPARAM>(lines - 1), 0);
    return SendMessageW(Hwnd(), EM_LINELENGTH, static_cast<WPARAM>(last), 0) == 0;
  }

  void Append(const AnsiString& text) override {
    ShownText shown = ShowText(text);
    const int end = GetWindowTextLengthW(Hwnd());
    SendMessageW(Hwnd(), EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(Hwnd(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(shown.text.c_str()));
    hidden_.insert(hidden_.end(), std::make_move_iterator(shown.hidden.begin()),
                   std::make_move_iterator(shown.hidden.end()));
    SendMessageW(Hwnd(), EM_SCROLLCARET, 0, 0);
  }

  std::size_t ShortenedLines() const override { return hidden_.size(); }

 private:
  // What an edit about to happen takes away: the marks from `first` on,
  // `count` of them.
  struct Removal {
    std::size_t first = 0;
    std::size_t count = 0;
  };

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR ref) {
    auto* peer = static_cast<MemoPeerWin32*>(reinterpret_cast<ChildWindow*>(ref));
    return Guard([&] { return peer->Handle(hwnd, message, w, l); });
  }

  LRESULT Handle(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (HandleTab(hwnd, message, w)) return 0;
    switch (message) {
      case WM_COPY:
        Copy();
        return 0;
      case WM_CUT:
        Copy();
        return Edit(message, 0, 0, ReplaceSelection());
      case WM_PASTE:
        Paste();
        return 0;
      case WM_CLEAR:
        return Edit(message, w, l, ReplaceSelection());
      case WM_UNDO:
      case EM_UNDO:
        return 0;
      case WM_KEYDOWN:
        if (w == VK_DELETE && GetKeyState(VK_SHIFT) < 0) return Handle(hwnd, WM_CUT, 0, 0);
        if (w == VK_INSERT && GetKeyState(VK_SHIFT) < 0) return Handle(hwnd, WM_PASTE, 0, 0);
        if (w == VK_INSERT && GetKeyState(VK_CONTROL) < 0) return Handle(hwnd, WM_COPY, 0, 0);
        if (w == VK_DELETE) return Edit(message, w, l, DeleteAt(true));
        break;
      case WM_CHAR:
        switch (w) {
          case 0x03: return Handle(hwnd, WM_COPY, 0, 0);   // Ctrl+C
          case 0x16: return Handle(hwnd, WM_PASTE, 0, 0);  // Ctrl+V
          case 0x18: return Handle(hwnd, WM_CUT, 0, 0);    // Ctrl+X
          case 0x1A: return 0;                             // Ctrl+Z
          case 0x08: return Edit(message, w, l, DeleteAt(false));
        }
        if (w == L'\r' || w >= 0x20) {
          const wchar_t c = cp1251::InCodePage(static_cast<wchar_t>(w)) ? static_cast<wchar_t>(w) : L'?';
          return Edit(message, c, l, ReplaceSelection());
        }
        break;
      case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, Procedure, 0);
        break;
    }
    return DefSubclassProc(hwnd, message, w, l);
  }

  // Lets the EDIT make the edit, then lets go of the marks it took away.
  LRESULT Edit(UINT message, WPARAM w, LPARAM l, Removal removal) {
    const LRESULT result = DefSubclassProc(Hwnd(), message, w, l);
    Forget(removal);
    SendMessageW(Hwnd(), EM_EMPTYUNDOBUFFER, 0, 0);
    return result;
  }

  void Forget(Removal removal) {
    const std::size_t first = std::min(removal.first, hidden_.size());
    const std::size_t last = std::min(first + removal.count, hidden_.size());
    hidden_.erase(hidden_.begin() + static_cast<std::ptrdiff_t>(first),
                  hidden_.begin() + static_cast<std::ptrdiff_t>(last));
  }

  std::wstring Shown() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Hwnd())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Hwnd(), text.data(), static_cast<int>(text.size()))));
    return text;
  }

  void Selection(std::size_t& from, std::size_t& to) const {
    DWORD start = 0, end = 0;
    SendMessageW(Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    from = start;
    to = end;
  }

  void Select(std::size_t from, std::size_t to) const {
    SendMessageW(Hwnd(), EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
  }

  // The selection is about to be replaced: it takes whole marks or none. A
  // caret inside a mark goes to its end.
  Removal ReplaceSelection() const {
    if (hidden_.empty()) return {};
    const std::wstring shown = Shown();
    const std::vector<MarkSpan> marks = MarksIn(shown);
    std::size_t from = 0, to = 0;
    Selection(from, to);
    if (from == to) {
      if (const MarkSpan* mark = MarkAround(marks, from)) {
        from = mark->end;
        Select(from, from);
      }
      return {MarksBefore(marks, from), 0};
    }
    CoverWholeMarks(marks, from, to);
    Select(from, to);
    return {MarksBefore(marks, from), MarksBefore(marks, to) - MarksBefore(marks, from)};
  }

  // Backspace or Delete with nothing selected takes a whole mark next to
  // the caret, as one character.
  Removal DeleteAt(bool forward) const {
    if (hidden_.empty()) return {};
    std::size_t from = 0, to = 0;
    Selection(from, to);
    if (from != to) return ReplaceSelection();
    const std::wstring shown = Shown();
    const std::vector<MarkSpan> marks = MarksIn(shown);
    for (const MarkSpan& mark : marks) {
      const bool touches = forward ? from >= mark.start && from < mark.end : from > mark.start && from <= mark.end;
      if (!touches) continue;
      Select(mark.start, mark.end);
      return {MarksBefore(marks, mark.start), 1};
    }
    return {};
  }

  void Copy() const {
    std::size_t from = 0, to = 0;
    Selection(from, to);
    if (from == to) return;
    const std::wstring shown = Shown();
    const std::vector<MarkSpan> marks = MarksIn(shown);
    CoverWholeMarks(marks, from, to);
    const std::wstring text = cp1251::ToWide(ExactText(std::wstring_view(shown).substr(from, to - from), hidden_,
                                                       MarksBefore(marks, from)));
    SetClipboardText(Hwnd(), text);
  }

  // What is pasted is shown by the same rules as any other text.
  void Paste() {
    const auto text = ClipboardText(Hwnd());
    if (!text) return;
    ShownText shown = ShowText(cp1251::FromWide(*text));
    const Removal removal = ReplaceSelection();
    DefSubclassProc(Hwnd(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(shown.text.c_str()));
    Forget(removal);
    hidden_.insert(hidden_.begin() + static_cast<std::ptrdiff_t>(std::min(removal.first, hidden_.size())),
                   std::make_move_iterator(shown.hidden.begin()), std::make_move_iterator(shown.hidden.end()));
    SendMessageW(Hwnd(), EM_EMPTYUNDOBUFFER, 0, 0);
  }

  std::vector<AnsiString> hidden_;
};

}  // namespace

}  // namespace vcl::win32

std::unique_ptr<vcl::MemoPeer> vcl::MakeMemoPeer(ParentPeer& parent) {
  return std::make_unique<win32::MemoPeerWin32>(win32::Win32Of(parent));
}
