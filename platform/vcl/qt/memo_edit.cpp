#include "platform/vcl/qt/memo_edit.h"

#include <QMimeData>

#include "platform/vcl/qt/screen_text.h"

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent), shown_(new MemoText(document())) {}

// The selection's exact text, a shortened line's hidden bytes included;
// lines end as the clipboard has them.
QMimeData* MemoEdit::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  AnsiString text = shown_->Text(cursor.selectionStart(), cursor.selectionEnd());
  std::erase(text, '\r');
  auto* data = new QMimeData;
  data->setText(ToScreen(text));
  return data;
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  shown_->Insert(cursor, FromScreen(source->text()));
  cursor.endEditBlock();
  setTextCursor(cursor);
}
