#pragma once
#include <QPlainTextEdit>

#include "text/ansi_string.h"
#include "vcl/control.h"

// A multi-line text box with a vertical scroll bar and word wrap, which the
// operator may edit. Its text is a sequence of lines separated by CR LF.
class TMemo : public TControl {
 public:
  explicit TMemo(QWidget* parent);

  // The whole text, line breaks as CR LF.
  AnsiString Text() const;
  // Replaces the text; CR LF, a lone CR and a lone LF each break a line.
  void SetText(const AnsiString& text);
  void Clear();

  // Adds a line after the last line, wherever the caret is; the caret ends
  // up after it. A text that ends without a line break gets one before the
  // line and none after it.
  void AddLine(const AnsiString& line);

 private:
  QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(widget_); }
};
