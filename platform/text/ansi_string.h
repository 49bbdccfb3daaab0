#pragma once
// Texts inside the system are byte strings in code page 1251. They are
// converted only where they leave it: to Unicode where they meet the screen
// (see vcl/screen_text.h), to the system's encoding where they name files
// and processes (see text/cp1251.h).
#include <string>

using AnsiString = std::string;
