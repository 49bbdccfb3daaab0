// The yardstick for start-up: a minimal Qt 6 window with a menu bar that
// shows itself and quits at once.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu("&File")->addAction("E&xit");
  window.menuBar()->addAction("&Stop");
  window.setGeometry(429, 531, 586, 198);
  window.show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  return QApplication::exec();
}
