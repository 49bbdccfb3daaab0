#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/errors/exceptions.h"
#include "platform/text/cp1251.h"
#include "platform/vcl/application.h"
#include "platform/vcl/button.h"
#include "platform/vcl/form.h"
#include "platform/vcl/label.h"
#include "platform/vcl/memo.h"
#include "platform/vcl/menu.h"
#include "platform/vcl/panel.h"
#include "platform/vcl/progress_bar.h"
#include "platform/vcl/qt/qt_access.h"
#include "platform/vcl/timer.h"

namespace {

void RunEventsFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(Timer, FiresOnlyWhileSwitchedOn) {
  TTimer timer;
  timer.SetInterval(20);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  timer.SetEnabled(false);
  RunEventsFor(100);
  EXPECT_EQ(ticks, 0);
  timer.SetEnabled(true);
  RunEventsFor(100);
  EXPECT_GT(ticks, 0);
  timer.SetEnabled(false);
  const int stopped = ticks;
  RunEventsFor(100);
  EXPECT_EQ(ticks, stopped);
}

struct AddLineCase {
  friend void PrintTo(const AddLineCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string before;
  std::string after;
};

class MemoAddLine : public testing::TestWithParam<AddLineCase> {};

TEST_P(MemoAddLine, GoesAfterTheLastLine) {
  TForm parent;
  TMemo memo(parent);
  memo.SetText(GetParam().before);
  memo.AddLine("new");
  EXPECT_EQ(memo.Text(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoAddLine,
                         testing::Values(AddLineCase{"Empty", "", "new\r\n"},
                                         AddLineCase{"EndsWithBreak", "old\r\n", "old\r\nnew\r\n"},
                                         AddLineCase{"EndsWithoutBreak", "old", "old\r\nnew"},
                                         AddLineCase{"EmptyLastLine", "old\r\n\r\n", "old\r\n\r\nnew\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shift+Enter breaks the line without ending the paragraph; the text holds
// a CR LF for it all the same, and so a line added next follows it.
TEST(Memo, ShiftEnterAtTheEndIsALineBreakForTheNextAddedLine) {
  TForm parent;
  TMemo memo(parent);
  memo.SetText("abc");
  auto* edit = static_cast<QPlainTextEdit*>(QtWidget(memo));
  edit->moveCursor(QTextCursor::End);
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent key(type, Qt::Key_Return, Qt::ShiftModifier, "\r");
    QApplication::sendEvent(edit, &key);
  }
  ASSERT_EQ(edit->document()->characterAt(3), QChar(QChar::LineSeparator)) << "what Qt inserts";
  EXPECT_EQ(memo.Text(), "abc\r\n");
  memo.AddLine("L");
  EXPECT_EQ(memo.Text(), "abc\r\nL\r\n");
}

TEST(Memo, AddedLineLandsAtTheEndNotAtTheCaret) {
  TForm parent;
  TMemo memo(parent);
  memo.SetText("first\r\nsecond\r\n");
  auto* edit = static_cast<QPlainTextEdit*>(QtWidget(memo));
  QTextCursor cursor = edit->textCursor();
  cursor.setPosition(2);
  edit->setTextCursor(cursor);
  memo.AddLine("Старт 10:00:00"_ansi);
  EXPECT_EQ(memo.Text(), "first\r\nsecond\r\nСтарт 10:00:00\r\n"_ansi);
  EXPECT_EQ(edit->textCursor().position(), edit->document()->characterCount() - 1) << "the caret after the text";
}

TEST(Memo, TextKeepsEveryByteOfTheCodePage) {
  TForm parent;
  TMemo memo(parent);
  std::string all;
  for (int b = 0x20; b < 256; ++b) all += static_cast<char>(b);
  memo.SetText(all);
  EXPECT_EQ(memo.Text(), all);
}

TEST(Label, FixedSizeKeepsItsSize) {
  TForm parent;
  TLabel fixed(parent);
  fixed.SetAutoSize(false);
  fixed.SetBounds(0, 0, 40, 17);
  fixed.SetCaption("a much longer caption than forty pixels");
  EXPECT_EQ(fixed.Width(), 40);
  TLabel sized(parent);
  sized.SetCaption("a much longer caption than forty pixels");
  EXPECT_GT(sized.Width(), 40);
}

// Counts the paint events a widget gets.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// A bar is painted anew when what it shows changes, and only then: each
// step's picture is compared with the one before.
TEST(ProgressBar, RepaintsWhenWhatItShowsChangesAndOnlyThen) {
  TForm form;
  form.SetBounds(0, 0, 400, 100);
  TProgressBar bar(form);
  bar.SetBounds(0, 0, 337, 17);
  bar.SetMax(1000);
  form.Show();
  Settle();
  QWidget* widget = QtWidget(bar);
  PaintCount paints(widget);
  QImage before = widget->grab().toImage();
  int changes = 0;
  for (int position = 1; position <= 1000; ++position) {
    paints.count = 0;
    bar.SetPosition(position);
    Settle();
    const int painted = paints.count;
    const QImage now = widget->grab().toImage();
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    const QImage shown = widget->screen()->grabWindow(widget->window()->winId(), at.x(), at.y(), 337, 17).toImage();
    ASSERT_EQ(shown.convertToFormat(now.format()), now) << "shows what a whole repaint draws, at " << position;
    if (now != before) {
      ++changes;
      ASSERT_GT(painted, 0) << "not repainted at " << position;
    } else {
      ASSERT_EQ(painted, 0) << "repainted for nothing at " << position;
    }
    before = now;
  }
  EXPECT_GT(changes, 100);
  EXPECT_LT(changes, 500);
  bar.SetMax(2000);  // the same position, half as far along
  Settle();
  const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
  const QImage shown = widget->screen()->grabWindow(widget->window()->winId(), at.x(), at.y(), 337, 17).toImage();
  const QImage whole = widget->grab().toImage();
  EXPECT_EQ(shown.convertToFormat(whole.format()), whole);
  EXPECT_NE(whole, before);
}

// A label's new text and a bar's new position repaint the control alone,
// not the panel it lies on.
TEST(Panel, NotRepaintedBeneathALabelOrABar) {
  TForm form;
  form.SetBounds(0, 0, 400, 100);
  TPanel panel(form);
  panel.SetBounds(0, 0, 400, 100);
  TLabel label(panel);
  label.SetAutoSize(false);
  label.SetBounds(8, 8, 200, 17);
  TProgressBar bar(panel);
  bar.SetBounds(8, 40, 337, 17);
  form.Show();
  Settle();
  PaintCount panelPaints(QtWidget(panel));
  PaintCount labelPaints(QtWidget(label));
  PaintCount barPaints(QtWidget(bar));
  label.SetCaption("a new text");
  bar.SetPosition(50);
  Settle();
  EXPECT_GT(labelPaints.count, 0);
  EXPECT_GT(barPaints.count, 0);
  EXPECT_EQ(panelPaints.count, 0);
}

TEST(Button, ClickFromCodeHandsFailuresToTheCaller) {
  TForm parent;
  TButton button(parent);
  button.OnClick = [](TObject*) { throw Exception("boom"); };
  EXPECT_THROW(button.Click(), Exception);
}

TEST(Button, PressedButtonShowsItsFailureInTheErrorBox) {
  std::vector<MessageBoxRequest> boxes;
  Application().SetPresenter([&](const MessageBoxRequest& b) { boxes.push_back(b); });
  TForm parent;
  TButton button(parent);
  button.OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  static_cast<QPushButton*>(QtWidget(button))->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "'x' is not a valid integer value.");
  EXPECT_EQ(boxes[0].icon, MessageBoxRequest::Icon::Stop);
}

TEST(Menu, ItemsRunTheirHandlersAndADisabledEntryOpensNothing) {
  TForm form;
  TMainMenu bar(form);
  auto list = TMenuItem::DropDown(bar, "File");
  auto item = TMenuItem::Item(*list, "Save");
  int clicks = 0;
  item->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, item.get());
    ++clicks;
  };
  QtAction(*item)->trigger();
  EXPECT_EQ(clicks, 1);
  list->SetEnabled(false);
  EXPECT_FALSE(QtList(*list)->menuAction()->isEnabled());
}

struct ErrorTextCase {
  friend void PrintTo(const ErrorTextCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string message;
  std::string shown;
};

class ErrorBoxText : public testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorBoxText, AddsAFullStopWhenTheLastCharacterSortsAfterIt) {
  EXPECT_EQ(TApplication::ErrorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxText,
    testing::Values(ErrorTextCase{"Letter", "File not found", "File not found."},
                    ErrorTextCase{"Quote", "'' is not a valid integer value", "'' is not a valid integer value."},
                    ErrorTextCase{"Digit", "I/O error 112", "I/O error 112."},
                    ErrorTextCase{"FullStop", "Done.", "Done."},
                    ErrorTextCase{"Bang", "Stop!", "Stop!"},
                    ErrorTextCase{"Parenthesis", "(see above)", "(see above)"},
                    ErrorTextCase{"Cyrillic", "Файл не найден"_ansi, "Файл не найден."_ansi},
                    ErrorTextCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApplicationTitle, IsTheExecutableNameCapitalised) {
  EXPECT_EQ(TApplication::TitleOf("/usr/local/bin/tessarin"), "Tessarin");
  EXPECT_EQ(TApplication::TitleOf("C:\\TOOLS\\PROJECT1.EXE"), "Project1");
  EXPECT_EQ(TApplication::TitleOf("my.tool.exe"), "My");
  EXPECT_EQ(TApplication::TitleOf("ТЕСТ.exe"_ansi), "Тест"_ansi);
}

TEST(MessageBox, ARunKeepsTickingUnderneath) {
  Application().SetPresenter(ShowSystemMessageBox);
  TTimer timer;
  timer.SetInterval(20);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  timer.SetEnabled(true);
  QTimer::singleShot(300, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  Application().MessageBox("Отчет сохранен"_ansi);
  EXPECT_GE(ticks, 5);
}

}  // namespace
