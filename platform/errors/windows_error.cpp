// The failures of Windows' own calls, and the one place where their
// numbers become the system's text.
#include <windows.h>

#include <string>

#include "platform/errors/system_error.h"
#include "platform/text/windows_text.h"

namespace {

class WindowsCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }

  std::string message(int number) const override {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(number), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = text ? text : L"";
    if (text) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.')) {
      wide.pop_back();
    }
    return windows_text::Narrow(wide);
  }
};

}  // namespace

std::error_code WindowsError(unsigned long number) {
  static const WindowsCategory category;
  return {static_cast<int>(number), category};
}

std::error_code LastWindowsError() { return WindowsError(GetLastError()); }
