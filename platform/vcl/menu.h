#pragma once
// The main menu: entries of the menu bar that open a drop-down list, entries
// that are commands themselves, and the items of the lists. Each level
// gives its captions distinct access keys (menu_text.h).
#include <memory>

#include "platform/text/ansi_string.h"
#include "platform/vcl/menu_text.h"
#include "platform/vcl/object.h"
#include "platform/vcl/peers.h"

class TForm;

// The form's menu bar.
class TMainMenu : public TObject {
 public:
  explicit TMainMenu(TForm& form);
  ~TMainMenu() override;
  vcl::MenuBarPeer& Peer() const { return *peer_; }

 private:
  friend class TMenuItem;
  std::unique_ptr<vcl::MenuBarPeer> peer_;
  AccessKeys keys_;
};

class TMenuItem : public TObject {
 public:
  ~TMenuItem() override;
  // An entry of the menu bar that opens a drop-down list.
  static std::unique_ptr<TMenuItem> DropDown(TMainMenu& bar, const AnsiString& caption);
  // An entry of the menu bar that is a command itself.
  static std::unique_ptr<TMenuItem> Command(TMainMenu& bar, const AnsiString& caption);
  // An item of a drop-down list.
  static std::unique_ptr<TMenuItem> Item(TMenuItem& list, const AnsiString& caption);

  const AnsiString& Caption() const { return caption_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Performs the click from code; the handler's failures go to the caller.
  void Click();

  vcl::MenuItemPeer& Peer() const { return *peer_; }

  TNotifyEvent OnClick;

 private:
  TMenuItem(TMainMenu& bar, const AnsiString& caption);
  TMainMenu& bar_;
  std::unique_ptr<vcl::MenuItemPeer> peer_;
  AnsiString caption_;
  bool enabled_ = true;
  AccessKeys listKeys_;  // of the list it opens
};
