#pragma once
// The application object. A platform that Qt cannot start ends the program
// like a missing display; Qt's messages while it starts are held back and
// passed on only when it has started. Its pixels are the screen's, without
// the environment the launched programs get being changed for that.
#include <QApplication>
#include <memory>

std::unique_ptr<QApplication> MakeApplication(int& argc, char* argv[]);
