/*
 * Goes from a component through its peer to the Qt object behind it; the casts hold only for peers
 * made by the Qt backend.
 */
#include "platform/vcl/qt/qt_access.h"

#include "platform/vcl/control.h"
#include "platform/vcl/form.h"
#include "platform/vcl/menu.h"
#include "platform/vcl/qt/form_peer.h"
#include "platform/vcl/qt/menu_peer.h"

using namespace vcl::qt;

// WidgetPeer joins WidgetHolder as a second base, so this is a cast across bases, and a peer
// without it throws std::bad_cast.
QWidget* QtWidget(const TControl& control) { return dynamic_cast<WidgetHolder&>(control.Peer()).Widget(); }

QMainWindow* QtWindow(const TForm& form) { return static_cast<FormPeerQt&>(form.Peer()).Window(); }

QWidget* QtClient(const TForm& form) { return static_cast<FormPeerQt&>(form.Peer()).ClientWidget(); }

QMenuBar* QtMenuBar(const TMainMenu& menu) { return static_cast<MenuBarPeerQt&>(menu.Peer()).Bar(); }

QAction* QtAction(const TMenuItem& item) { return static_cast<MenuItemPeerQt&>(item.Peer()).Action(); }

QMenu* QtList(const TMenuItem& item) { return static_cast<MenuItemPeerQt&>(item.Peer()).List(); }
