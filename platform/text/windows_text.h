#pragma once
// Texts between the system's wide calls and UTF-8, or the system's own
// ANSI code page (CP_ACP) where a stream that is no console wants it, for
// Windows code only. The texts of code page 1251 have their own table, the
// same on both systems (platform/text/cp1251.h).
#include <windows.h>

#include <string>
#include <string_view>

namespace windows_text {

// The byte order mark of UTF-8, by which Windows' readers (Notepad,
// PowerShell, .NET) tell UTF-8 from the ANSI code page.
inline constexpr const char* kUtf8Mark = "\xEF\xBB\xBF";

inline std::wstring Wide(std::string_view text, UINT codePage = CP_UTF8) {
  const int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

inline std::string Narrow(std::wstring_view wide, UINT codePage = CP_UTF8) {
  const int size =
      WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
}

}  // namespace windows_text
