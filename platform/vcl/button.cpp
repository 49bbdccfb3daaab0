#include "platform/vcl/button.h"

#include "platform/vcl/screen_text.h"

TButton::TButton(QWidget* parent) : TControl(new QPushButton(parent)) {
  auto* button = static_cast<QPushButton*>(widget_);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, [this] { Fire(OnClick, this); });
}

void TButton::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  static_cast<QPushButton*>(widget_)->setText(ToScreen(caption));
}

void TButton::SetBold(bool bold) {
  QFont font = widget_->font();
  font.setBold(bold);
  widget_->setFont(font);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}
