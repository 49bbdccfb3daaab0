#include "platform/vcl/menu_text.h"

#include "platform/text/cp1251.h"

namespace {

// A digit, or a letter of either alphabet (Ё and ё at 0xA8 and 0xB8).
bool CanBeAccessKey(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 ||
         c == 0xB8;
}

AnsiString Marked(const AnsiString& caption, std::size_t at) {
  AnsiString text;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (i == at) text += '&';
    text += caption[i];
    if (caption[i] == '&') text += '&';
  }
  return text;
}

}  // namespace

AnsiString MenuText(const AnsiString& caption) { return Marked(caption, 0); }

AnsiString AccessKeys::Take(const AnsiString& caption) {
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const auto c = static_cast<unsigned char>(caption[i]);
    if (!CanBeAccessKey(c)) continue;
    const char upper = static_cast<char>(cp1251::UpperCase(c));
    if (taken_.find(upper) != AnsiString::npos) continue;
    taken_ += upper;
    return Marked(caption, i);
  }
  return Marked(caption, AnsiString::npos);
}
