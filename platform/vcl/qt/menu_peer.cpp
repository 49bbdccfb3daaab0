/*
 * Builds the form's menu bar out of Qt actions: an Add method has Qt make the action or list, then
 * hands it back wrapped in a MenuItemPeerQt. The Qt objects stay with their menu; the wrapper
 * manages only the connection from the action to the item's OnClick.
 */
#include "platform/vcl/qt/menu_peer.h"

#include "platform/vcl/menu.h"
#include "platform/vcl/qt/form_peer.h"
#include "platform/vcl/qt/screen_text.h"

namespace vcl::qt {

MenuItemPeerQt::MenuItemPeerQt(QAction* action, QMenu* list, TMenuItem* owner) : action_(action), list_(list) {
  // With a null owner, as AddDropDown passes, triggered_ stays empty and no click is reported.
  if (owner) triggered_ = QObject::connect(action_, &QAction::triggered, [owner] { Fire(owner->OnClick, owner); });
}

// The action can outlive this peer, and the lambda holds a bare pointer to the item.
MenuItemPeerQt::~MenuItemPeerQt() { QObject::disconnect(triggered_); }

std::unique_ptr<MenuItemPeer> MenuBarPeerQt::AddDropDown(const AnsiString& text) {
  QMenu* list = bar_->addMenu(ToScreen(text));
  // The list is a window of its own; it takes the window's font all the same.
  list->setAttribute(Qt::WA_WindowPropagation);
  list->setFont(bar_->font());
  return std::make_unique<MenuItemPeerQt>(list->menuAction(), list, nullptr);
}

std::unique_ptr<MenuItemPeer> MenuBarPeerQt::AddCommand(const AnsiString& text, TMenuItem& owner) {
  return std::make_unique<MenuItemPeerQt>(bar_->addAction(ToScreen(text)), nullptr, &owner);
}

std::unique_ptr<MenuItemPeer> MenuBarPeerQt::AddItem(MenuItemPeer& list, const AnsiString& text, TMenuItem& owner) {
  // The list must be a peer from AddDropDown; a command's peer holds a null menu.
  QMenu* menu = static_cast<MenuItemPeerQt&>(list).List();
  return std::make_unique<MenuItemPeerQt>(menu->addAction(ToScreen(text)), nullptr, &owner);
}

std::unique_ptr<MenuBarPeer> FormPeerQt::MakeMenuBar() { return std::make_unique<MenuBarPeerQt>(window_->menuBar()); }

}  // namespace vcl::qt
