#pragma once
// What the window takes from the outside world: the desktop, the clock
// behind TimeText, the random generator and the working directory. A test
// puts fakes in; the program puts the real ones.
#include <filesystem>

#include "platform/desktop/desktop.h"
#include "platform/random/random_source.h"
#include "platform/text/time_text.h"

struct FormSeams {
  desktop::Desktop* desktop = nullptr;  // not owned
  RandomSource* random = nullptr;       // not owned
  Clock clock;
  std::filesystem::path workDir;  // the files' names are relative to it
};
