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

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Qt is about to abort: one line instead, and a plain exit.
    WriteText(stderr, programName + ": " + PlatformFailure(text.toStdString()) + "\n");
    std::_Exit(kExitNoDisplay);
  }
  held.push_back({type, context.category ? context.category : "", text});
}

}  // namespace

std::unique_ptr<QApplication> MakeApplication(int& argc, char* argv[]) {
  programName = ProgramName(argc > 0 && argv[0] ? argv[0] : "tessarin");
  previousHandler = qInstallMessageHandler(HoldMessage);
  auto app = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previousHandler);
  for (const auto& m : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.empty() ? nullptr : m.category.c_str());
    qt_message_output(m.type, context, m.text);
  }
  held.clear();
  return app;
}
