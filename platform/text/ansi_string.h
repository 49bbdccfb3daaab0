#pragma once
// Texts inside the system are byte strings in code page 1251. They turn into
// Unicode only where they meet the screen (see vcl/screen_text.h).
#include <string>

using AnsiString = std::string;
