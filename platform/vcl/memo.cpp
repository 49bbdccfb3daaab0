#include "platform/vcl/memo.h"

#include <QScrollBar>
#include <QTextBlock>

TMemo::TMemo(QWidget* parent) : TControl(new MemoEdit(parent)) {
  edit()->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit()->setUndoRedoEnabled(false);
}

AnsiString TMemo::Text() const { return edit()->Shown().Text(); }

void TMemo::SetText(const AnsiString& text) {
  Clear();
  QTextCursor cursor(edit()->document());
  edit()->Shown().Insert(cursor, text);
  edit()->moveCursor(QTextCursor::Start);
}

void TMemo::Clear() {
  edit()->clear();
  edit()->Shown().Forget();
}

void TMemo::AddLine(const AnsiString& line) {
  QTextDocument* doc = edit()->document();
  const int count = doc->characterCount();  // with the document's own final separator
  // A line separator (Shift+Enter) is a line break as much as a paragraph's
  // end: the text holds a CR LF for each.
  const QChar last = count <= 1 ? QChar() : doc->characterAt(count - 2);
  const bool endsWithBreak = count <= 1 || last == QChar::ParagraphSeparator || last == QChar::LineSeparator;
  QTextCursor cursor(doc);
  cursor.movePosition(QTextCursor::End);
  edit()->Shown().Insert(cursor, endsWithBreak ? line + "\r\n" : "\r\n" + line);
  edit()->setTextCursor(cursor);
}
