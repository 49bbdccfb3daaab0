#include "platform/vcl/menu.h"

#include "platform/vcl/screen_text.h"

QString MenuText(const AnsiString& caption) {
  QString text = ToScreen(caption);
  text.replace('&', "&&");
  return text.isEmpty() ? text : '&' + text;
}

TMenuItem::TMenuItem(QAction* action, QMenu* list, const AnsiString& caption)
    : action_(action), list_(list), caption_(caption) {
  if (!list_) QObject::connect(action_, &QAction::triggered, [this] { Fire(OnClick, this); });
}

std::unique_ptr<TMenuItem> TMenuItem::DropDown(QMenuBar* bar, const AnsiString& caption) {
  QMenu* list = bar->addMenu(MenuText(caption));
  // The list is a window of its own; it takes the window's font all the same.
  list->setAttribute(Qt::WA_WindowPropagation);
  list->setFont(bar->font());
  return std::unique_ptr<TMenuItem>(new TMenuItem(list->menuAction(), list, caption));
}

std::unique_ptr<TMenuItem> TMenuItem::Command(QMenuBar* bar, const AnsiString& caption) {
  return std::unique_ptr<TMenuItem>(new TMenuItem(bar->addAction(MenuText(caption)), nullptr, caption));
}

std::unique_ptr<TMenuItem> TMenuItem::Item(TMenuItem& list, const AnsiString& caption) {
  return std::unique_ptr<TMenuItem>(new TMenuItem(list.list_->addAction(MenuText(caption)), nullptr, caption));
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}
