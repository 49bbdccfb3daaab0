#pragma once
// The clipboard's text, as UTF-16, for the edit controls' copy and paste.
#include <windows.h>

#include <optional>
#include <string>

namespace vcl::win32 {

// The text on the clipboard, or nothing when it holds none or is held by
// another window.
std::optional<std::wstring> ClipboardText(HWND window);

// Puts the text on the clipboard in place of what it held; nothing changes
// when the clipboard is held by another window.
void SetClipboardText(HWND window, const std::wstring& text);

}  // namespace vcl::win32
