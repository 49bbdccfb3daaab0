#include "platform/vcl/menu.h"

#include "platform/vcl/form.h"

TMainMenu::TMainMenu(TForm& form) : peer_(form.Peer().MakeMenuBar()) {}

TMainMenu::~TMainMenu() = default;

TMenuItem::TMenuItem(TMainMenu& bar, const AnsiString& caption) : bar_(bar), caption_(caption) {}

TMenuItem::~TMenuItem() = default;

std::unique_ptr<TMenuItem> TMenuItem::DropDown(TMainMenu& bar, const AnsiString& caption) {
  std::unique_ptr<TMenuItem> item(new TMenuItem(bar, caption));
  item->peer_ = bar.Peer().AddDropDown(bar.keys_.Take(caption));
  return item;
}

std::unique_ptr<TMenuItem> TMenuItem::Command(TMainMenu& bar, const AnsiString& caption) {
  std::unique_ptr<TMenuItem> item(new TMenuItem(bar, caption));
  item->peer_ = bar.Peer().AddCommand(bar.keys_.Take(caption), *item);
  return item;
}

std::unique_ptr<TMenuItem> TMenuItem::Item(TMenuItem& list, const AnsiString& caption) {
  std::unique_ptr<TMenuItem> item(new TMenuItem(list.bar_, caption));
  item->peer_ = list.bar_.Peer().AddItem(*list.peer_, list.listKeys_.Take(caption), *item);
  return item;
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  peer_->SetEnabled(enabled);
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}
