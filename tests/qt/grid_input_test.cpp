// The editor's grid under the mouse and the keyboard: a title is no cell,
// Tab leaves a cell being edited for the next control, a list opened while
// a cell is being edited replaces the typed text, and a text pasted with
// line breaks stays one line of the list.
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "file_bytes.h"
#include "form_fixture.h"

namespace {

class GridInput : public FormFixture {
 protected:
  void SetUp() override {
    WriteBytes(workDir / "Programs.sps", kList);
    form->Show();
    QApplication::setActiveWindow(QtWindow(*form));
    Fire(form->N9->OnClick, form->N9.get());
    ASSERT_TRUE(boxes.empty());
  }
  QTableWidget* Table() const { return static_cast<QTableWidget*>(QtWidget(*form->StringGrid1)); }
  QHeaderView* Header() const { return Table()->horizontalHeader(); }

  static void Mouse(QWidget* target, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  static void Key(QWidget* target, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
  }
  // Opens the editor of a cell and types into it.
  QWidget* TypeInto(int col, int row, const QString& text) {
    form->StringGrid1->SetCurrent(col, row);
    Table()->edit(Table()->currentIndex());
    QWidget* editor = Table()->indexWidget(Table()->currentIndex());
    if (!editor) return nullptr;
    for (QChar ch : text) Key(editor, ch.toUpper().unicode(), ch);
    return editor;
  }
  bool Editing() const { return Table()->indexWidget(Table()->currentIndex()) != nullptr; }

  static inline const std::string kList =
      "4\r\nxterm\r\n\r\n\r\n\r\nxterm\r\nxlogo\r\n\r\n\r\n\r\nxlogo\r\n"
      "xeyes\r\n\r\n\r\n\r\nxeyes\r\nxclock\r\n\r\n\r\n\r\nxclock\r\n";
};

TEST_F(GridInput, AClickOnATitleLeavesTheCurrentCellAndTheDragOnItsEdgeResizes) {
  form->StringGrid1->SetCurrent(2, 3);
  QWidget* titles = Header()->viewport();
  const QPoint middle(Header()->sectionViewportPosition(2) + 40, Header()->height() / 2);
  Mouse(titles, QEvent::MouseButtonPress, middle);
  Mouse(titles, QEvent::MouseButtonRelease, middle);
  EXPECT_EQ(form->StringGrid1->Row(), 3);
  EXPECT_EQ(form->StringGrid1->Col(), 2);
  EXPECT_EQ(Table()->selectedItems().size(), 1) << "no column is selected";
  Fire(form->Button4->OnClick, form->Button4.get());
  EXPECT_EQ(form->StringGrid1->Cell(0, 1), "xterm") << "Удалить takes the row that was current";
  EXPECT_EQ(form->StringGrid1->Cell(0, 3), "xclock");

  const int edge = Header()->sectionViewportPosition(0) + Header()->sectionSize(0) - 1;
  Mouse(titles, QEvent::MouseButtonPress, {edge, 5});
  Mouse(titles, QEvent::MouseMove, {edge + 30, 5});
  Mouse(titles, QEvent::MouseButtonRelease, {edge + 30, 5});
  EXPECT_EQ(Table()->columnWidth(0), 140);
}

TEST_F(GridInput, TabInACellBeingEditedKeepsTheTextAndLeavesForTheNextControl) {
  QWidget* editor = TypeInto(1, 2, "abc");
  ASSERT_TRUE(editor);
  Key(editor, Qt::Key_Tab, "\t");
  EXPECT_FALSE(Editing());
  EXPECT_EQ(form->StringGrid1->Cell(1, 2), "abc");
  EXPECT_EQ(form->StringGrid1->Row(), 2) << "the current cell stays";
  EXPECT_EQ(form->StringGrid1->Col(), 1);
  EXPECT_EQ(QApplication::focusWidget(), QtWidget(*form->Button1)) << "the next control has the keyboard";

  editor = TypeInto(3, 1, "x");
  ASSERT_TRUE(editor);
  Key(editor, Qt::Key_Backtab, {}, Qt::ShiftModifier);
  EXPECT_FALSE(Editing());
  EXPECT_EQ(form->StringGrid1->Cell(3, 1), "x");
  EXPECT_EQ(form->StringGrid1->Col(), 3);
}

TEST_F(GridInput, OpeningTheListWhileACellIsEditedShowsAndKeepsTheFilesText) {
  ASSERT_TRUE(TypeInto(0, 1, "LEAK"));
  Fire(form->N9->OnClick, form->N9.get());
  EXPECT_FALSE(Editing());
  EXPECT_EQ(Table()->item(0, 0)->text(), "xterm") << "on the screen";
  EXPECT_EQ(form->StringGrid1->Cell(0, 1), "xterm") << "in the grid";
  Fire(form->Button1->OnClick, form->Button1.get());
  EXPECT_EQ(ReadBytes(workDir / "Programs.sps"), kList);
}

// The lines of the list "X" wrote, without their CR LF.
std::vector<std::string> ListLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, end - start));
    start = end == std::string::npos ? bytes.size() : end + 2;
  }
  return lines;
}

// A command pasted with line breaks of every kind (from a terminal, a web
// page, a file of another system) is one line in the cell and in the file:
// each break a space, and every entry after it in its place.
TEST_F(GridInput, ATextPastedWithLineBreaksIsOneLineOfTheList) {
  QApplication::clipboard()->setText(QString::fromUtf8("xterm\r\n-e top\rx\ny"));
  form->StringGrid1->SetCurrent(0, 2);
  Table()->edit(Table()->currentIndex());
  QWidget* editor = Table()->indexWidget(Table()->currentIndex());
  ASSERT_TRUE(editor);
  Key(editor, Qt::Key_A, {}, Qt::ControlModifier);
  Key(editor, Qt::Key_V, {}, Qt::ControlModifier);
  ASSERT_NE(static_cast<QLineEdit*>(editor)->text().indexOf('\n'), -1) << "the clipboard's text, as it is";
  Key(editor, Qt::Key_Return, "\r");
  QApplication::processEvents();  // the editor closes once Enter's turn in the event loop comes
  EXPECT_FALSE(Editing());
  EXPECT_EQ(Table()->item(1, 0)->text(), "xterm -e top x y") << "on the screen";
  EXPECT_EQ(form->StringGrid1->Cell(0, 2), "xterm -e top x y") << "in the grid";

  Fire(form->Button1->OnClick, form->Button1.get());
  const auto lines = ListLines(ReadBytes(workDir / "Programs.sps"));
  ASSERT_EQ(lines.size(), 21u) << "the count, then five lines for each of four programs";
  EXPECT_EQ(lines[0], "4");
  EXPECT_EQ(lines[6], "xterm -e top x y");
  EXPECT_EQ(lines[10], "xlogo") << "the same entry's executable";
  EXPECT_EQ(lines[11], "xeyes") << "the next entry where it was";
  EXPECT_EQ(lines[20], "xclock");
}

}  // namespace
