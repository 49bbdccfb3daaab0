// The yardstick for the cost of a run: the least that any program doing
// the job can do. One 200 ms timer; each tick sends one key press and its
// release through XTest, moves the pointer one step while the pointer rests
// on its pad, and repaints one label. The pad is the window itself, placed
// where the benchmark expects it; the steps go right and back, so the
// pointer stays on it.
//   tick_floor      (runs until it is ended by a signal)
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
// Xlib after Qt: its macros would break Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class Pad : public QLabel {
 public:
  Pad() { setMouseTracking(true); }
  bool pointerOver = false;

 protected:
  void mouseMoveEvent(QMouseEvent*) override { pointerOver = true; }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const KeyCode key = XKeysymToKeycode(display, XK_q);
  Pad pad;
  pad.setWindowTitle("tick floor");
  pad.setGeometry(429, 531, 200, 60);
  pad.show();
  int ticks = 0;
  int step = 1;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    if (pad.pointerOver) {
      XTestFakeRelativeMotionEvent(display, step, 0, CurrentTime);
      step = -step;
      pad.pointerOver = false;
    }
    XFlush(display);
    pad.setNum(++ticks);
  });
  timer.start(200);
  const int status = QApplication::exec();
  XCloseDisplay(display);
  return status;
}
