// Very long lines in the Win32 memo: shown shortened, far below the Qt
// side's limit, and kept exact through adding, typing before and after the
// mark, deleting the mark, Enter, and the clipboard.
#include "long_line.h"
#include "platform/text/cp1251.h"
#include "platform/vcl/win32/shown_text.h"
#include "win_form_fixture.h"

namespace {

using vcl::win32::kEditLineLimits;
using vcl::win32::kMarkClose;
using vcl::win32::kMarkOpen;

class WinMemo : public WinForm {
 protected:
  void SetUp() override {
    WinForm::SetUp();
    form->Panel2->Show();
    SetFocus(Edit());
  }
  HWND Edit() const { return Hwnd(*form->Memo1); }
  std::wstring Shown() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Edit())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Edit(), text.data(), static_cast<int>(text.size()))));
    return text;
  }
  void Caret(std::size_t at) const { SendMessageW(Edit(), EM_SETSEL, at, static_cast<LPARAM>(at)); }
  void Type(const std::wstring& text) const {
    for (wchar_t c : text) SendMessageW(Edit(), WM_CHAR, c, 1);
  }
  void Backspace() const { SendMessageW(Edit(), WM_CHAR, 0x08, 1); }
  void Delete() const { SendMessageW(Edit(), WM_KEYDOWN, VK_DELETE, 1); }
  std::size_t AfterMark() const { return Shown().find(kMarkClose) + 1; }
  std::size_t BeforeMark() const { return Shown().find(kMarkOpen); }
};

TEST_F(WinMemo, ALineOfOneMegabyteIsShownShortAndKeptExact) {
  const std::string line = "Запуск "_ansi + LongLine(1 << 20) + " 12:00:00";
  form->Memo1->AddLine("Старт 12:00:00"_ansi);
  form->Memo1->AddLine(line);
  form->Memo1->AddLine("Окончание работы 12:00:01"_ansi);
  EXPECT_EQ(form->Memo1->Text(), "Старт 12:00:00\r\n"_ansi + line + "\r\n" + "Окончание работы 12:00:01\r\n"_ansi);
  EXPECT_EQ(form->Memo1->ShortenedLines(), 1u);
  EXPECT_LT(Shown().size(), 2000u) << "only the head and the tail of the line are laid out";
  DWORD from = 0, to = 0;
  SendMessageW(Edit(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, Shown().size()) << "the caret after the added text";
}

TEST_F(WinMemo, LinesUpToTheLimitAreShownWholeAndLongerOnesShortened) {
  ASSERT_LE(kEditLineLimits.wholeLineMax, 2048u) << "far below what the EDIT lays out slowly";
  for (const auto& [size, shortened] : {std::pair{kEditLineLimits.wholeLineMax, false},
                                        std::pair{kEditLineLimits.wholeLineMax + 1, true}}) {
    const std::string line = LongLine(size);
    form->Memo1->SetText(line);
    EXPECT_EQ(form->Memo1->Text(), line);
    EXPECT_EQ(form->Memo1->ShortenedLines(), shortened ? 1u : 0u);
  }
}

TEST_F(WinMemo, TypingAtTheEndAtTheStartAndRightBeforeAndAfterTheMark) {
  const std::string line = LongLine(8 * 1024 * 1024);
  const std::string head = line.substr(0, kEditLineLimits.shownHead);
  const std::string hidden = line.substr(head.size(), line.size() - head.size() - kEditLineLimits.shownTail);
  const std::string tail = line.substr(line.size() - kEditLineLimits.shownTail);
  form->Memo1->SetText(line);
  Caret(Shown().size());
  Type(L"xyz");
  EXPECT_EQ(form->Memo1->Text(), line + "xyz");
  Backspace();
  Caret(0);
  Type(L"q");
  Delete();
  EXPECT_EQ(form->Memo1->Text(), "q" + line.substr(1) + "xy");
  Caret(AfterMark());
  Type(L"ab");
  EXPECT_EQ(form->Memo1->Text(), "q" + head.substr(1) + hidden + "ab" + tail + "xy");
  Caret(BeforeMark());
  Type(L"c");
  EXPECT_EQ(form->Memo1->Text(), "q" + head.substr(1) + "c" + hidden + "ab" + tail + "xy");
  Caret(BeforeMark() + 3);
  Type(L"d");
  EXPECT_EQ(form->Memo1->Text(), "q" + head.substr(1) + "c" + hidden + "dab" + tail + "xy")
      << "typed inside the mark, it lands after it";
  EXPECT_EQ(form->Memo1->ShortenedLines(), 1u);
}

TEST_F(WinMemo, DeletingTheMarkDeletesWhatItStandsForAndNoUndoBringsItBack) {
  const std::string line = LongLine(kEditLineLimits.wholeLineMax * 4);
  form->Memo1->SetText("before\r\n" + line + "\r\nafter\r\n");
  Caret(AfterMark());
  Backspace();
  const std::string without = "before\r\n" + line.substr(0, kEditLineLimits.shownHead) +
                              line.substr(line.size() - kEditLineLimits.shownTail) + "\r\nafter\r\n";
  EXPECT_EQ(form->Memo1->Text(), without);
  EXPECT_EQ(form->Memo1->ShortenedLines(), 0u) << "its bytes are let go";
  SendMessageW(Edit(), WM_UNDO, 0, 0);
  SendMessageW(Edit(), WM_CHAR, 0x1A, 1);  // Ctrl+Z
  EXPECT_EQ(form->Memo1->Text(), without);

  form->Memo1->SetText(line + "\r\n" + line);
  Caret(BeforeMark());
  Delete();
  EXPECT_EQ(form->Memo1->ShortenedLines(), 1u);
  EXPECT_EQ(form->Memo1->Text(), line.substr(0, kEditLineLimits.shownHead) +
                                     line.substr(line.size() - kEditLineLimits.shownTail) + "\r\n" + line)
      << "the first mark's bytes went, the second's stay";
  SendMessageW(Edit(), EM_SETSEL, 5, static_cast<LPARAM>(Shown().find(kMarkOpen) + 2));
  Type(L"Z");
  EXPECT_EQ(form->Memo1->Text(), line.substr(0, 5) + "Z" + line.substr(line.size() - kEditLineLimits.shownTail))
      << "a selection that cuts a mark takes it whole";
  EXPECT_EQ(form->Memo1->ShortenedLines(), 0u);
}

TEST_F(WinMemo, EnterInTheHeadSplitsTheLineAndALineAddedMeanwhileGoesToTheEnd) {
  const std::string line = LongLine(kEditLineLimits.wholeLineMax * 3);
  form->Memo1->SetText(line);
  Caret(10);
  Type(L"\r");
  form->Memo1->AddLine("Остановка x 12:00:00"_ansi);
  EXPECT_EQ(form->Memo1->Text(), line.substr(0, 10) + "\r\n" + line.substr(10) + "\r\n" + "Остановка x 12:00:00"_ansi);
}

TEST_F(WinMemo, TheClipboardCarriesTheExactTextAndPastingShowsItShortenedAgain) {
  const std::string line = LongLine(kEditLineLimits.wholeLineMax * 3);
  form->Memo1->SetText("one\r\n" + line + "\r\n");
  SendMessageW(Edit(), EM_SETSEL, 0, -1);
  SendMessageW(Edit(), WM_COPY, 0, 0);
  ASSERT_TRUE(OpenClipboard(Edit()));
  const auto* copied = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  ASSERT_TRUE(copied);
  const std::wstring text = copied;
  GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  CloseClipboard();
  EXPECT_EQ(cp1251::FromWide(text), "one\r\n" + line + "\r\n");
  form->Memo1->Clear();
  SendMessageW(Edit(), WM_PASTE, 0, 0);
  EXPECT_EQ(form->Memo1->Text(), "one\r\n" + line + "\r\n");
  EXPECT_EQ(form->Memo1->ShortenedLines(), 1u);
  Caret(3);
  SendMessageW(Edit(), WM_PASTE, 0, 0);
  EXPECT_EQ(form->Memo1->Text(), "one" + ("one\r\n" + line + "\r\n") + "\r\n" + line + "\r\n");
  EXPECT_EQ(form->Memo1->ShortenedLines(), 2u) << "the pasted mark's bytes come before the other's";
  EXPECT_LT(Shown().size(), 3000u);
}

}  // namespace
