#pragma once
// The memo's Qt widget: a plain text edit whose clipboard carries the exact
// text, and whose pasted text is shown by the same rules as any other
// (memo_text.h).
#include <QPlainTextEdit>

#include "platform/vcl/qt/memo_text.h"

class MemoEdit : public QPlainTextEdit {
 public:
  explicit MemoEdit(QWidget* parent);

  MemoText& Shown() { return *shown_; }
  const MemoText& Shown() const { return *shown_; }

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  MemoText* shown_;  // owned by the document
};
