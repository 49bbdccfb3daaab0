#include "main/window/program_icon.h"

#include <QPixmap>

#include "tessarin.xpm"

QIcon ProgramIcon() { return QIcon(QPixmap(tessarin_xpm)); }
