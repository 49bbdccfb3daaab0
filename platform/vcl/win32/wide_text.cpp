#include "platform/vcl/win32/wide_text.h"

#include "platform/text/cp1251.h"

namespace vcl::win32 {

std::wstring Wide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (char c : text) out += static_cast<wchar_t>(cp1251::ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

AnsiString Narrow(std::wstring_view text) {
  AnsiString out;
  out.reserve(text.size());
  for (wchar_t c : text) out += static_cast<char>(cp1251::FromUnicode(static_cast<char32_t>(c)));
  return out;
}

bool InCodePage(wchar_t c) { return c == L'?' || cp1251::FromUnicode(static_cast<char32_t>(c)) != '?'; }

}  // namespace vcl::win32
