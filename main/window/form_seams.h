#pragma once
// What the window takes from the outside world: the desktop, the clock
// behind TimeText, the random generator, the working directory and the
// folder of the files supplied with the program. A test puts fakes in; the
// program puts the real ones.
#include <filesystem>

#include "platform/desktop/desktop.h"
#include "platform/random/random_source.h"
#include "platform/text/time_text.h"

struct FormSeams {
  desktop::Desktop* desktop = nullptr;  // not owned
  RandomSource* random = nullptr;       // not owned
  Clock clock;
  std::filesystem::path workDir;  // the files' names are relative to it
  // Where the help, the about text and the default list are found when the
  // working directory has none of its own (an installed program's
  // share/tessarin); empty for none.
  std::filesystem::path suppliedDir = {};
};
