#include "vcl/memo.h"

#include <QScrollBar>
#include <QTextBlock>

#include "text/cp1251.h"
#include "text/line_breaks.h"
#include "vcl/screen_text.h"

TMemo::TMemo(QWidget* parent) : TControl(new QPlainTextEdit(parent)) {
  edit()->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit()->setUndoRedoEnabled(false);
}

AnsiString TMemo::Text() const {
  // The raw text keeps non-breaking spaces, which the plain text turns into
  // spaces; its paragraph separators are the line breaks.
  const QString raw = edit()->document()->toRawText();
  AnsiString out;
  out.reserve(static_cast<std::size_t>(raw.size()) + static_cast<std::size_t>(raw.size()) / 16);
  for (QChar c : raw) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == '\n') {
      out += "\r\n";
    } else {
      out += static_cast<char>(cp1251::FromUnicode(c.unicode()));
    }
  }
  return out;
}

void TMemo::SetText(const AnsiString& text) {
  // On the screen a line break is one LF.
  AnsiString lines = NormalizeLineBreaks(text);
  std::erase(lines, '\r');
  edit()->setPlainText(ToScreen(lines));
}

void TMemo::Clear() { edit()->clear(); }

void TMemo::AddLine(const AnsiString& line) {
  QTextDocument* doc = edit()->document();
  const int count = doc->characterCount();  // with the document's own final separator
  const bool endsWithBreak = count <= 1 || doc->characterAt(count - 2) == QChar::ParagraphSeparator;
  QTextCursor cursor(doc);
  cursor.movePosition(QTextCursor::End);
  const QString added = ToScreen(line);
  cursor.insertText(endsWithBreak ? added + '\n' : '\n' + added);
  edit()->setTextCursor(cursor);
}
