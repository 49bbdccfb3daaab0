#pragma once
#include <QString>

#include "platform/text/ansi_string.h"

// Where a text of code page 1251 meets the screen, and back.
QString ToScreen(const AnsiString& text);
AnsiString FromScreen(const QString& text);
