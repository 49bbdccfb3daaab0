// The menu bar of the form, its entries and their lists: menus of the
// system, each item known to the form by an identifier of its own.
#include <windows.h>

#include "platform/text/cp1251.h"
#include "platform/vcl/menu.h"
#include "platform/vcl/win32/form_peer.h"

namespace vcl::win32 {

namespace {

class MenuItemPeerWin32 : public MenuItemPeer {
 public:
  // An entry of the bar is found by its place, an item of a list by its
  // identifier.
  MenuItemPeerWin32(FormPeerWin32& form, HMENU menu, UINT place, UINT id, HMENU list)
      : form_(form), menu_(menu), place_(place), id_(id), list_(list) {}
  ~MenuItemPeerWin32() override {
    if (id_) form_.RemoveCommand(id_);
  }
  MenuItemPeerWin32(const MenuItemPeerWin32&) = delete;
  MenuItemPeerWin32& operator=(const MenuItemPeerWin32&) = delete;

  void SetEnabled(bool enabled) override {
    const UINT state = enabled ? MF_ENABLED : MF_GRAYED;
    if (onBar_) {
      EnableMenuItem(menu_, place_, MF_BYPOSITION | state);
      form_.DrawMenuBarAgain();
    } else {
      EnableMenuItem(menu_, id_, MF_BYCOMMAND | state);
    }
  }
  HMENU List() const { return list_; }
  void OnBar() { onBar_ = true; }

 private:
  FormPeerWin32& form_;
  HMENU menu_;
  UINT place_;
  UINT id_;
  HMENU list_;
  bool onBar_ = false;
};

class MenuBarPeerWin32 : public MenuBarPeer {
 public:
  explicit MenuBarPeerWin32(FormPeerWin32& form) : form_(form), bar_(CreateMenu()) { form_.SetMenuBar(bar_); }

  std::unique_ptr<MenuItemPeer> AddDropDown(const AnsiString& text) override {
    HMENU list = CreatePopupMenu();
    AppendMenuW(bar_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(list), cp1251::ToWide(text).c_str());
    return Placed(std::make_unique<MenuItemPeerWin32>(form_, bar_, entries_++, 0, list));
  }

  std::unique_ptr<MenuItemPeer> AddCommand(const AnsiString& text, TMenuItem& owner) override {
    const UINT id = form_.AddCommand(owner);
    AppendMenuW(bar_, MF_STRING, id, cp1251::ToWide(text).c_str());
    return Placed(std::make_unique<MenuItemPeerWin32>(form_, bar_, entries_++, id, nullptr));
  }

  std::unique_ptr<MenuItemPeer> AddItem(MenuItemPeer& list, const AnsiString& text, TMenuItem& owner) override {
    HMENU menu = static_cast<MenuItemPeerWin32&>(list).List();
    const UINT id = form_.AddCommand(owner);
    AppendMenuW(menu, MF_STRING, id, cp1251::ToWide(text).c_str());
    return std::make_unique<MenuItemPeerWin32>(form_, menu, 0, id, nullptr);
  }

 private:
  std::unique_ptr<MenuItemPeer> Placed(std::unique_ptr<MenuItemPeerWin32> entry) {
    entry->OnBar();
    form_.DrawMenuBarAgain();
    return entry;
  }

  FormPeerWin32& form_;
  HMENU bar_;
  UINT entries_ = 0;
};

}  // namespace

std::unique_ptr<MenuBarPeer> FormPeerWin32::MakeMenuBar() { return std::make_unique<MenuBarPeerWin32>(*this); }

}  // namespace vcl::win32
