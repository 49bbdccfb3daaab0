#pragma once
// For the tests and benchmarks of the Qt backend only: the Qt objects behind
// the components, to send them events and read what Qt shows.
class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;
class TControl;
class TForm;
class TMainMenu;
class TMenuItem;

QWidget* QtWidget(const TControl& control);
QMainWindow* QtWindow(const TForm& form);
QWidget* QtClient(const TForm& form);
QMenuBar* QtMenuBar(const TMainMenu& menu);
// The item's action; for an entry that opens a list, the list's own action.
QAction* QtAction(const TMenuItem& item);
// The list an entry of the bar opens; null for a command.
QMenu* QtList(const TMenuItem& item);
