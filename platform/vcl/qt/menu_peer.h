/*
 * Ties the neutral menu peers to Qt's menu objects, which are held by plain pointer and not
 * deleted here. The bar peer makes the item peers, and a drop-down's peer is handed back to
 * AddItem to say which list grows.
 */
#pragma once
// The menu bar of the form's main window, its entries and its lists.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/vcl/peers.h"

namespace vcl::qt {

class MenuItemPeerQt : public MenuItemPeer {
 public:
  MenuItemPeerQt(QAction* action, QMenu* list, TMenuItem* owner);
  ~MenuItemPeerQt() override;
  void SetEnabled(bool enabled) override { action_->setEnabled(enabled); }
  QAction* Action() const { return action_; }
  QMenu* List() const { return list_; }

 private:
  QAction* action_;
  // Null unless the entry came from AddDropDown.
  QMenu* list_;
  // Kept so that the destructor can cut this one connection.
  QMetaObject::Connection triggered_;
};

class MenuBarPeerQt : public MenuBarPeer {
 public:
  explicit MenuBarPeerQt(QMenuBar* bar) : bar_(bar) {}
  QMenuBar* Bar() const { return bar_; }
  std::unique_ptr<MenuItemPeer> AddDropDown(const AnsiString& text) override;
  std::unique_ptr<MenuItemPeer> AddCommand(const AnsiString& text, TMenuItem& owner) override;
  std::unique_ptr<MenuItemPeer> AddItem(MenuItemPeer& list, const AnsiString& text, TMenuItem& owner) override;

 private:
  QMenuBar* bar_;
};

}  // namespace vcl::qt
