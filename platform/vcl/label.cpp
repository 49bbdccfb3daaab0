#include "platform/vcl/label.h"

#include "platform/vcl/screen_text.h"

TLabel::TLabel(QWidget* parent) : TControl(new QLabel(parent)) {
  label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label()->setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  label()->setText(ToScreen(caption));
  if (autoSize_) label()->adjustSize();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  if (autoSize_) label()->adjustSize();
}
