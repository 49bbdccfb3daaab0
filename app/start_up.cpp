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

std::optional<int> UseWindowSystemOf(const CommandLine& line, const std::string& programPath,
                                     desktop::WindowSystem& chosen) {
  chosen = desktop::UseWindowSystem({line.desktop, line.platform, line.display});
  if (chosen.problem.empty()) return std::nullopt;
  WriteText(stderr, ProgramName(programPath.empty() ? "tessarin" : programPath) + ": " + chosen.problem + "\n");
  return kExitNoDisplay;
}
