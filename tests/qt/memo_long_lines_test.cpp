// Very long lines in the memo: shown shortened, kept exact through adding,
// typing, saving, reopening and the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextBlock>

#include "file_bytes.h"
#include "form_fixture.h"
#include "long_line.h"
#include "platform/vcl/qt/memo_edit.h"
#include "platform/vcl/qt/screen_text.h"

namespace {

constexpr std::size_t kWhole = MemoText::kWholeLineMax;

class MemoLongLines : public FormFixture {
 protected:
  MemoLongLines() {
    form->Show();
    form->Panel2->Show();
    edit()->setFocus();
  }

  MemoEdit* edit() const { return static_cast<MemoEdit*>(QtWidget(*form->Memo1)); }
  QTextDocument* document() const { return edit()->document(); }

  // The longest paragraph that the layout has to measure.
  int LongestShownLine() const {
    int longest = 0;
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) longest = std::max(longest, b.length());
    return longest;
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(edit(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(edit(), &release);
  }
  void Type(const std::string& ascii) {
    for (char c : ascii) Key(c == '\r' ? Qt::Key_Return : Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
  }
  // Puts the caret right after the first mark of the document.
  void CaretAfterMark() {
    const int at = document()->toRawText().indexOf(QChar::ObjectReplacementCharacter);
    ASSERT_GE(at, 0) << "the line is shown shortened";
    QTextCursor cursor(document());
    cursor.setPosition(at + 1);
    edit()->setTextCursor(cursor);
  }
};

TEST_F(MemoLongLines, LineOfOneMegabyteIsShownShortAndKeptExact) {
  const std::string line = "Запуск "_ansi + LongLine(1 << 20) + " 12:00:00";
  form->Memo1->AddLine("Старт 12:00:00"_ansi);
  form->Memo1->AddLine(line);
  form->Memo1->AddLine("Окончание работы 12:00:01"_ansi);
  EXPECT_EQ(form->Memo1->Text(), "Старт 12:00:00\r\n"_ansi + line + "\r\n" + "Окончание работы 12:00:01\r\n"_ansi);
  EXPECT_EQ(edit()->Shown().ShortenedLines(), 1u);
  EXPECT_LT(LongestShownLine(), 6000) << "only the head and the tail of the line are laid out";
  EXPECT_EQ(edit()->textCursor().position(), document()->characterCount() - 1) << "the caret after the added text";
}

TEST_F(MemoLongLines, LinesUpToTheLimitAreShownWholeAndLongerOnesShortened) {
  struct Case {
    const char* name;
    std::size_t size;
    bool shortened;
  };
  for (const Case& c : {Case{"at the limit", kWhole, false}, Case{"one byte more", kWhole + 1, true}}) {
    SCOPED_TRACE(c.name);
    const std::string line = LongLine(c.size);
    form->Memo1->SetText(line);
    EXPECT_EQ(form->Memo1->Text(), line);
    EXPECT_EQ(edit()->Shown().ShortenedLines(), c.shortened ? 1u : 0u);
  }
}

TEST_F(MemoLongLines, RunWithoutBlanksGetsPlacesToWrapThatStayOutOfTheText) {
  const std::string run(40000, 'x');
  form->Memo1->AddLine(run);
  EXPECT_EQ(form->Memo1->Text(), run + "\r\n");
  EXPECT_GT(document()->firstBlock().length(), 40000) << "zero-width spaces to wrap at";
  EXPECT_TRUE(edit()->lineWrapMode() == QPlainTextEdit::WidgetWidth);
  EXPECT_GT(document()->firstBlock().layout()->lineCount(), 100) << "the line wraps";
}

TEST_F(MemoLongLines, SavedAndReopenedReportOfOneEightMegabyteLineStaysExact) {
  const std::string line = LongLine(TMemo::kCapacity - 100);  // room for one more line
  WriteBytes(workDir / "log.txx", line);
  form->N3->Click();
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(form->Memo1->Text(), line);
  EXPECT_LT(LongestShownLine(), 6000);
  form->Memo1->AddLine("Старт 12:00:00"_ansi);
  form->N2->Click();
  EXPECT_EQ(ReadBytes(workDir / "log.txx"), line + "\r\n" + "Старт 12:00:00"_ansi);
  form->N3->Click();
  EXPECT_EQ(form->Memo1->Text(), line + "\r\n" + "Старт 12:00:00"_ansi);
}

TEST_F(MemoLongLines, TypingAtTheEndAndAtTheStartOfAShortenedLine) {
  const std::string line = LongLine(TMemo::kCapacity);
  form->Memo1->SetText(line);
  Key(Qt::Key_End, Qt::ControlModifier);
  Type("xyz");
  EXPECT_EQ(form->Memo1->Text(), line + "xyz");
  Key(Qt::Key_Backspace);
  EXPECT_EQ(form->Memo1->Text(), line + "xy");
  Key(Qt::Key_Home, Qt::ControlModifier);
  Type("q");
  EXPECT_EQ(form->Memo1->Text(), "q" + line + "xy");
  Key(Qt::Key_Delete);
  EXPECT_EQ(form->Memo1->Text(), "q" + line.substr(1) + "xy");
}

TEST_F(MemoLongLines, TypingRightBeforeAndAfterTheMark) {
  const std::string line = LongLine(kWhole * 2);
  const std::string head = line.substr(0, MemoText::kShownHead);
  const std::string hidden = line.substr(head.size(), line.size() - head.size() - MemoText::kShownTail);
  const std::string tail = line.substr(line.size() - MemoText::kShownTail);
  form->Memo1->SetText(line);
  CaretAfterMark();
  Type("ab");
  EXPECT_EQ(form->Memo1->Text(), head + hidden + "ab" + tail);
  CaretAfterMark();
  Key(Qt::Key_Left);
  Type("c");
  EXPECT_EQ(form->Memo1->Text(), head + "c" + hidden + "ab" + tail);
  EXPECT_EQ(edit()->Shown().ShortenedLines(), 1u);
}

TEST_F(MemoLongLines, DeletingTheMarkDeletesWhatItStandsFor) {
  const std::string line = LongLine(kWhole * 2);
  form->Memo1->SetText("before\r\n" + line + "\r\nafter\r\n");
  CaretAfterMark();
  Key(Qt::Key_Backspace);
  EXPECT_EQ(form->Memo1->Text(), "before\r\n" + line.substr(0, MemoText::kShownHead) +
                                     line.substr(line.size() - MemoText::kShownTail) + "\r\nafter\r\n");
  EXPECT_EQ(edit()->Shown().ShortenedLines(), 0u) << "its bytes are let go";
}

TEST_F(MemoLongLines, EnterInTheHeadSplitsTheLineAndALineAddedMeanwhileGoesToTheEnd) {
  const std::string line = LongLine(kWhole * 2);
  form->Memo1->SetText(line);
  QTextCursor cursor(document());
  cursor.setPosition(10);
  edit()->setTextCursor(cursor);
  Key(Qt::Key_Return, Qt::NoModifier, "\r");
  form->Memo1->AddLine("Остановка x 12:00:00"_ansi);
  EXPECT_EQ(form->Memo1->Text(), line.substr(0, 10) + "\r\n" + line.substr(10) + "\r\n" + "Остановка x 12:00:00"_ansi);
}

TEST_F(MemoLongLines, ClipboardCarriesTheExactTextAndPastingShowsItShortenedAgain) {
  const std::string line = LongLine(kWhole * 3);
  form->Memo1->SetText("one\r\n" + line + "\r\n");
  edit()->selectAll();
  edit()->copy();
  EXPECT_EQ(FromScreen(QApplication::clipboard()->text()), "one\n" + line + "\n");
  form->Memo1->Clear();
  edit()->paste();
  EXPECT_EQ(form->Memo1->Text(), "one\r\n" + line + "\r\n");
  EXPECT_EQ(edit()->Shown().ShortenedLines(), 1u);
  EXPECT_LT(LongestShownLine(), 6000);
}

}  // namespace
