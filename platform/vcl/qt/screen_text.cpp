/*
 * Converts text between code page 1251 and Qt's UTF-16, one byte for one unit.
 */
#include "platform/vcl/qt/screen_text.h"

#include "platform/text/cp1251.h"

QString ToScreen(const AnsiString& text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  // Where char is signed, byte 0xC0 is -64; the cast makes it 192.
  for (char c : text) out += QChar(static_cast<char16_t>(cp1251::ToUnicode(static_cast<unsigned char>(c))));
  return out;
}

AnsiString FromScreen(const QString& text) {
  AnsiString out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) out += static_cast<char>(cp1251::FromUnicode(c.unicode()));
  return out;
}
