#include "app/start_up.h"

#include <cstdio>

#include "app/from_journal.h"
#include "app/shrink_command.h"
#include "main/session/exit_status.h"
#include "platform/text/program_io.h"

std::optional<int> AnswerBeforeWindow(const CommandLine& line, const std::string& programPath) {
  const std::string programName = ProgramName(programPath.empty() ? "tessarin" : programPath);
  switch (line.action) {
    case CommandLine::Action::Help:
      WriteText(stdout, HelpText(programName));
      return 0;
    case CommandLine::Action::Version:
      WriteText(stdout, VersionText());
      return 0;
    case CommandLine::Action::Error:
      WriteText(stderr, programName + ": " + line.error + "; список параметров: " + programName + " --help\n");
      return kExitBadCommandLine;
    case CommandLine::Action::FromJournal:
      return ReportsFromJournal(line, programName);
    case CommandLine::Action::Shrink:
      return ShrinkJournal(line, programName);
    case CommandLine::Action::Run:
      break;
  }
  return std::nullopt;
}

std::optional<int> StartOwnDisplayOf(const CommandLine& line, const std::string& programPath,
                                     std::unique_ptr<desktop::OwnDisplay>& own) {
  if (!line.xvfb) return std::nullopt;
  desktop::OwnDisplayOpening opening = desktop::StartOwnDisplay();
  own = std::move(opening.display);
  if (own) return std::nullopt;
  WriteText(stderr, ProgramName(programPath.empty() ? "tessarin" : programPath) + ": " + opening.problem + "\n");
  return kExitNoDisplay;
}

std::optional<int> UseWindowSystemOf(const CommandLine& line, const std::string& programPath,
                                     const desktop::OwnDisplay* own, desktop::WindowSystem& chosen) {
  chosen = own ? desktop::UseWindowSystem({"x11", line.platform, own->Name()})
               : desktop::UseWindowSystem({line.desktop, line.platform, line.display});
  if (chosen.problem.empty()) return std::nullopt;
  WriteText(stderr, ProgramName(programPath.empty() ? "tessarin" : programPath) + ": " + chosen.problem + "\n");
  return kExitNoDisplay;
}
