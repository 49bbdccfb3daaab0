#pragma once
// Where a text of code page 1251 meets the system's wide calls, and back,
// through the code page's own table.
#include <string>
#include <string_view>

#include "platform/text/ansi_string.h"

namespace vcl::win32 {

std::wstring Wide(std::string_view text);
AnsiString Narrow(std::wstring_view text);
// Whether a character has a form in the code page.
bool InCodePage(wchar_t c);

}  // namespace vcl::win32
