/*
 * Shows a memo in a MemoEdit, whose MemoText keeps bytes that the screen leaves out. Text
 * therefore goes in through Insert and comes out through Text of that object, as the widget's own
 * plain text would lack those bytes.
 */
#include <QScrollBar>
#include <QTextBlock>

#include "platform/vcl/qt/memo_edit.h"
#include "platform/vcl/qt/qt_peer.h"

namespace vcl::qt {

namespace {

class MemoPeerQt : public WidgetPeer<MemoPeer> {
 public:
  explicit MemoPeerQt(QWidget* parent) : WidgetPeer(new MemoEdit(parent)) {
    edit()->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A deleted mark's bytes are dropped at once, so an undo could bring back a mark with nothing
    // behind it.
    edit()->setUndoRedoEnabled(false);
  }

  AnsiString Text() const override { return edit()->Shown().Text(); }

  void SetText(const AnsiString& text) override {
    Clear();
    QTextCursor cursor(edit()->document());
    edit()->Shown().Insert(cursor, text);
    edit()->moveCursor(QTextCursor::Start);
  }

  void Clear() override {
    edit()->clear();
    // Text and ShortenedLines go by these entries, so they must go together with the document's
    // contents.
    edit()->Shown().Forget();
  }

  bool EndsWithBreak() const override {
    const QTextDocument* doc = edit()->document();
    // An empty document counts 1 and is taken as ending with a break. "ab" and a break count 4, so
    // the character looked at is number 2, the break.
    const int count = doc->characterCount();  // with the document's own final separator
    // A line separator (Shift+Enter) is a line break as much as a
    // paragraph's end: the text holds a CR LF for each.
    const QChar last = count <= 1 ? QChar() : doc->characterAt(count - 2);
    return count <= 1 || last == QChar::ParagraphSeparator || last == QChar::LineSeparator;
  }

  void Append(const AnsiString& text) override {
    QTextCursor cursor(edit()->document());
    cursor.movePosition(QTextCursor::End);
    edit()->Shown().Insert(cursor, text);
    edit()->setTextCursor(cursor);
  }

  std::size_t ShortenedLines() const override { return edit()->Shown().ShortenedLines(); }

 private:
  MemoEdit* edit() const { return static_cast<MemoEdit*>(Widget()); }
};

}  // namespace

}  // namespace vcl::qt

std::unique_ptr<vcl::MemoPeer> vcl::MakeMemoPeer(ParentPeer& parent) {
  return std::make_unique<qt::MemoPeerQt>(qt::WidgetOf(parent));
}
