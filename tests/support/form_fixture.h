#pragma once
// The window's fixture with Qt at hand: the tests of the Qt backend reach
// its widgets.
#include <QApplication>
#include <QMainWindow>
#include <QTableWidget>

#include "platform/vcl/qt/qt_access.h"
#include "window_fixture.h"
