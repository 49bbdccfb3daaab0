// The application object of Qt as the message loop. A platform that Qt
// cannot start ends the program through the program's own line; Qt's
// messages while it starts are held back and passed on only when it has
// started. Its pixels are the screen's, without the environment the
// launched programs get being changed for that.
#include <QApplication>
#include <QMetaObject>
#include <QTimer>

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
  explicit QtMessageLoop(const std::vector<std::string>& arguments) : arguments_(arguments) {
    for (std::string& argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    argc_ = static_cast<int>(arguments_.size());
    const VariableWhileStarting screenPixels("QT_ENABLE_HIGHDPI_SCALING", "0");  // pixel values are screen pixels
    app_ = std::make_unique<QApplication>(argc_, argv_.data());
  }

  int Run() override { return QApplication::exec(); }
  void Quit() override { QTimer::singleShot(0, app_.get(), &QApplication::quit); }

 private:
  // Qt keeps the arguments it was made with for as long as it lives.
  std::vector<std::string> arguments_;
  std::vector<char*> argv_;
  int argc_ = 0;
  std::unique_ptr<QApplication> app_;
};

}  // namespace

std::unique_ptr<vcl::MessageLoop> vcl::StartMessageLoop(const std::vector<std::string>& arguments,
                                                        const CannotStart& cannotStart) {
  cannotStartNow = cannotStart;
  previousHandler = qInstallMessageHandler(HoldMessage);
  auto loop = std::make_unique<QtMessageLoop>(arguments);
  qInstallMessageHandler(previousHandler);
  for (const auto& m : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.empty() ? nullptr : m.category.c_str());
    qt_message_output(m.type, context, m.text);
  }
  held.clear();
  QApplication::setApplicationName(ToScreen(Application().Title()));
  return loop;
}

void vcl::PostToWindowThread(std::function<void()> work) {
  QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}
