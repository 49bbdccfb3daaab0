#include "main/replay/replay_run.h"

#include "main/lists/program_list.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_names.h"
#include "platform/text/cp1251.h"

namespace {

// The list given must run the journal's programs.
void CheckList(const std::string& list, const std::string& journal, const ReplayScript& script) {
  std::vector<AnsiString> commands;
  try {
    ProgramListReader reader;
    reader.Open(PathFromUtf8(list));
    const int count = reader.ReadCount();
    for (int i = 0; i < std::min(count, kSlotCount); ++i) commands.push_back(reader.ReadEntry().LaunchCommand);
    reader.Close();
  } catch (const Exception& e) {
    throw ReplayRefused("список программ «" + list + "»: " + cp1251::ToUtf8(e.Message()));
  }
  if (commands.size() != script.programs.size()) {
    throw ReplayRefused("список программ «" + list + "» не для журнала «" + journal + "»: программ в нем " +
                        std::to_string(commands.size()) + ", в работе журнала " +
                        std::to_string(script.programs.size()));
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const AnsiString& ours = script.programs[i].command;
    if (AnsiUpperCaseFileName(CommandFileName(commands[i])) == AnsiUpperCaseFileName(CommandFileName(ours))) continue;
    throw ReplayRefused("список программ «" + list + "» не для журнала «" + journal + "»: программа " +
                        std::to_string(i + 1) + " в нем «" + cp1251::ToUtf8(commands[i]) + "», в журнале «" +
                        cp1251::ToUtf8(ours) + "»");
  }
}

}  // namespace

ReplayRun::ReplayRun(RunOptions& options)
    : script_(ReadReplayScript(PathFromUtf8(options.replay), options.replay, options.replayOnly)) {
  if (script_.minutes) {
    if (const std::string problem = MinutesProblem(cp1251::ToUtf8(*script_.minutes)); !problem.empty()) {
      throw ReplayRefused("журнал «" + options.replay + "»: минуты работы «" + cp1251::ToUtf8(*script_.minutes) +
                          "»: " + problem);
    }
    options.minutes = cp1251::ToUtf8(*script_.minutes);
  }
  options.delay = script_.delaySeconds;
  options.start = true;
  options.quitAtEnd = true;
  if (!options.list.empty()) {
    CheckList(options.list, options.replay, script_);
  } else {
    std::vector<ProgramListEntry> rows;
    for (const ReplayProgram& program : script_.programs) {
      ProgramListEntry row;
      row.LaunchCommand = program.command;
      row.ImageName = program.image;
      rows.push_back(row);
    }
    listText_ = ProgramListText(rows);
    options.list = options.replay;
  }
  choices_ = std::make_unique<ReplayChoices>(script_, options.speed.value_or(1.0));
}
