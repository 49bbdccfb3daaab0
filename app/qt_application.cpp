#include "app/qt_application.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/display_check.h"
#include "main/scripting/exit_status.h"
#include "platform/text/program_io.h"

namespace {

std::string programName;

struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};
std::vector<HeldMessage> held;
QtMessageHandler previousHandler = nullptr;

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
  if (type == QtFatalMsg) {
    // Qt is about to abort: one line instead, and a plain exit.
    WriteText(stderr, programName + ": " + PlatformFailure(text.toStdString()) + "\n");
    std::_Exit(kExitNoDisplay);
  }
  if (IsNews(text)) held.push_back({type, context.category ? context.category : "", text});
}

}  // namespace

std::unique_ptr<QApplication> MakeApplication(int& argc, char* argv[]) {
  programName = ProgramName(argc > 0 && argv[0] ? argv[0] : "tessarin");
  previousHandler = qInstallMessageHandler(HoldMessage);
  std::unique_ptr<QApplication> app;
  {
    const VariableWhileStarting screenPixels("QT_ENABLE_HIGHDPI_SCALING", "0");  // pixel values are screen pixels
    app = std::make_unique<QApplication>(argc, argv);
  }
  qInstallMessageHandler(previousHandler);
  for (const auto& m : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.empty() ? nullptr : m.category.c_str());
    qt_message_output(m.type, context, m.text);
  }
  held.clear();
  return app;
}
