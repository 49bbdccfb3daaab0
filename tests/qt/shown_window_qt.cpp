// The window as Qt shows it.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "main/window/form1.h"
#include "platform/vcl/qt/qt_access.h"
#include "shown_window.h"

ShownBox ShownBounds(const TControl& control) {
  const QRect r = QtWidget(control)->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

const void* Shown(const TControl& control) { return QtWidget(control); }
const void* ShownParent(const TControl& control) { return QtWidget(control)->parentWidget(); }
const void* ShownClient(const TForm& form) { return QtClient(form); }

std::string ShownText(const TControl& control) {
  return QtWidget(control)->property("text").toString().toStdString();
}

namespace {

std::vector<std::string> Texts(const QList<QAction*>& actions) {
  std::vector<std::string> out;
  for (QAction* a : actions) out.push_back(a->text().toStdString());
  return out;
}

}  // namespace

std::vector<std::string> ShownMenuBar(const TForm1& form) { return Texts(QtMenuBar(*form.MainMenu1)->actions()); }

std::vector<std::string> ShownMenuList(const TForm1& form, int barIndex) {
  QMenu* list = QtMenuBar(*form.MainMenu1)->actions().at(barIndex)->menu();
  return list ? Texts(list->actions()) : std::vector<std::string>{};
}
