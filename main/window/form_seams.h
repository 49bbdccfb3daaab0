#pragma once
// What the window takes from the outside world: the desktop, the clock
// behind TimeText, the random generator, the working directory, the folder
// of the files supplied with the program, the program list's file, the
// hooks of a scripted run and what the tick leaves to chance. A test puts fakes in; the
// program puts the real ones.
#include <filesystem>
#include <optional>

#include "main/run/run_hooks.h"
#include "main/run/tick_choices.h"
#include "platform/desktop/desktop.h"
#include "platform/random/random_source.h"
#include "platform/text/time_text.h"

struct FormSeams {
  // The list, the hooks and the supplied files' folder may be left out: the
  // window then reads "Programs.sps", tells no one of its runs and takes
  // every file from the working directory.
  FormSeams(desktop::Desktop* desktop, RandomSource* random, Clock clock, std::filesystem::path workDir,
            std::filesystem::path programList = {}, RunHooks* hooks = &NoRunHooks(),
            std::filesystem::path suppliedDir = {})
      : desktop(desktop),
        random(random),
        clock(std::move(clock)),
        workDir(std::move(workDir)),
        programList(std::move(programList)),
        hooks(hooks),
        suppliedDir(std::move(suppliedDir)) {}

  desktop::Desktop* desktop = nullptr;  // not owned
  RandomSource* random = nullptr;       // not owned
  Clock clock;
  std::filesystem::path workDir;  // the files' names are relative to it
  std::filesystem::path programList;  // empty: "Programs.sps" in workDir
  // The text of the list the start reads instead of the list file, when
  // given: a replay's list of its journal's programs. programList then
  // names where it came from.
  std::optional<AnsiString> programListText;
  RunHooks* hooks = &NoRunHooks();    // not owned
  // Where the help, the about text and the default list are found when the
  // working directory has none of its own (an installed program's
  // share/tessarin); empty for none.
  std::filesystem::path suppliedDir;
  // What each tick leaves to chance and to the pointer's sweep: the run's
  // rules, unless a replay's journal answers instead.
  TickChoices* choices = &RunRules();  // not owned
};
