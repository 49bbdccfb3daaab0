// The application object of Qt as the message loop. A platform that Qt
// cannot start ends the program through the program's own line; Qt's
// messages while it starts are held back and passed on only when it has
// started. Its pixels are the screen's, without the environment the
// launched programs get being changed for that.
#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QWindow>
#ifdef __linux__
#include <xcb/xcb.h>
#endif

#include <atomic>
#include <cstdlib>

#include "platform/vcl/application.h"
#include "platform/vcl/program.h"
#include "platform/vcl/qt/screen_text.h"

namespace {

struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;
vcl::CannotStart cannotStartNow;
vcl::WindowSystemLost lostNow;
std::atomic<bool> running{false};  // the loop runs
QtMessageHandler beforeLost = nullptr;

// Qt ends the program with exit(1) when its connection to the X server
// breaks, from within the loop on the window's thread: the program is told
// then, from exit's own handlers, before anything is torn down.
void AtExit() {
#ifdef __linux__
  if (!running || !lostNow || !qApp || QThread::currentThread() != qApp->thread()) return;
  const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || xcb_connection_has_error(x11->connection()) == 0) return;
  running = false;
  // The program's display is the one the environment names.
  std::_Exit(lostNow(qgetenv("DISPLAY").toStdString()));
#endif
}

// Qt's own words on the broken connection give way to the program's.
void DropLostConnection(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (lostNow && text.startsWith("The X11 connection broke")) return;
  if (beforeLost) beforeLost(type, context, text);
}

// Qt looks in the user's runtime directory as it starts, and says so when
// the environment names none: no news to the operator of a run.
bool IsNews(const QString& text) { return !text.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set"); }

// A variable of the environment set while the application object is made,
// and given back as it was after, so that the programs a run launches get
// the environment the program was given.
class VariableWhileStarting {
 public:
  VariableWhileStarting(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~VariableWhileStarting() {
    if (had_) {
      qputenv(name_, previous_);
    } else {
      qunsetenv(name_);
    }
  }
  VariableWhileStarting(const VariableWhileStarting&) = delete;
  VariableWhileStarting& operator=(const VariableWhileStarting&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray previous_;
};

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Qt is about to abort: the program's own line instead, and a plain exit.
  if (type == QtFatalMsg) cannotStartNow(text.toStdString());
  if (IsNews(text)) held.push_back({type, context.category ? context.category : "", text});
}

class QtMessageLoop : public vcl::MessageLoop {
 public:
  QtMessageLoop(const std::vector<std::string>& arguments, const std::string& platform) : arguments_(arguments) {
    // The platform named goes before the program's own arguments, so that
    // a -platform among them would still be Qt's last word.
    if (!platform.empty()) {
      arguments_.insert(arguments_.begin() + (arguments_.empty() ? 0 : 1), {"-platform", platform});
    }
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    argc_ = static_cast<int>(arguments_.size());
    const VariableWhileStarting screenPixels("QT_ENABLE_HIGHDPI_SCALING", "0");  // pixel values are screen pixels
    app_ = std::make_unique<QApplication>(argc_, argv_.data());
    // Told on the window's thread, read on any.
    hasKeyboard_ = QGuiApplication::focusWindow() != nullptr;
    QObject::connect(app_.get(), &QGuiApplication::focusWindowChanged,
                     [this](QWindow* window) { hasKeyboard_ = window != nullptr; });
  }

  int Run() override {
    running = true;
    const int status = QApplication::exec();
    running = false;
    return status;
  }
  void Quit() override { QTimer::singleShot(0, app_.get(), &QApplication::quit); }
  std::string Platform() const override { return QGuiApplication::platformName().toStdString(); }
  bool HasKeyboard() const override { return hasKeyboard_; }

 private:
  // Qt keeps the arguments it was made with for as long as it lives.
  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
  int argc_ = 0;
  std::unique_ptr<QApplication> app_;
  std::atomic<bool> hasKeyboard_{false};
};

}  // namespace

std::unique_ptr<vcl::MessageLoop> vcl::StartMessageLoop(const std::vector<std::string>& arguments,
                                                        const std::string& platform, const CannotStart& cannotStart) {
  cannotStartNow = cannotStart;
  previousHandler = qInstallMessageHandler(HoldMessage);
  auto loop = std::make_unique<QtMessageLoop>(arguments, platform);
  qInstallMessageHandler(previousHandler);
  for (const auto& m : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.empty() ? nullptr : m.category.c_str());
    qt_message_output(m.type, context, m.text);
  }
  held.clear();
  QApplication::setApplicationName(ToScreen(Application().Title()));
  return loop;
}

void vcl::OnWindowSystemLost(WindowSystemLost lost) {
  static bool registered = false;
  lostNow = std::move(lost);
  if (registered) return;
  registered = true;
  beforeLost = qInstallMessageHandler(DropLostConnection);
  std::atexit(AtExit);
}

void vcl::PostToWindowThread(std::function<void()> work) {
  QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}
