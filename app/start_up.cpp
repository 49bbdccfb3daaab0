#include "app/start_up.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/display_check.h"
#include "main/scripting/exit_status.h"

namespace {

QString programName;

void PrintLine(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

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
    PrintLine(stderr, programName + ": " + PlatformFailure(text) + "\n");
    std::_Exit(kExitNoDisplay);
  }
  held.push_back({type, context.category ? context.category : "", text});
}

}  // namespace

QStringList ArgumentsOf(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

std::optional<int> AnswerBeforeWindow(const CommandLine& line, const char* programPath) {
  programName = QFileInfo(QString::fromLocal8Bit(programPath ? programPath : "tessarin")).fileName();
  switch (line.action) {
    case CommandLine::Action::Help:
      PrintLine(stdout, HelpText(programName));
      return 0;
    case CommandLine::Action::Version:
      PrintLine(stdout, VersionText());
      return 0;
    case CommandLine::Action::Error:
      PrintLine(stderr, QStringLiteral("%1: %2; список параметров: %1 --help\n").arg(programName, line.error));
      return kExitBadCommandLine;
    case CommandLine::Action::Run:
      break;
  }
  if (const QString problem = DisplayProblem(line.platform, line.display); !problem.isEmpty()) {
    PrintLine(stderr, programName + ": " + problem + "\n");
    return kExitNoDisplay;
  }
  return std::nullopt;
}

std::unique_ptr<QApplication> MakeApplication(int& argc, char* argv[]) {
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
