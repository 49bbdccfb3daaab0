// The code page's own table against the system's conversion of code page
// 1251: every byte to UTF-16, and every code unit of UTF-16 back, with no
// best fit (a look-alike would make a name match another). The program
// converts by its own table on both systems, so the two must agree.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/text/cp1251.h"

namespace {

constexpr UINT kCodePage = 1251;

std::wstring SystemWide(unsigned char byte) {
  const char c = static_cast<char>(byte);
  wchar_t wide[4] = {};
  const int length = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, &c, 1, wide, 4);
  return std::wstring(wide, static_cast<std::size_t>(length > 0 ? length : 0));
}

// The system's byte for one code unit, or '?' with `replaced` set when the
// code page has none.
std::string SystemNarrow(wchar_t unit, bool& replaced) {
  char bytes[8] = {};
  BOOL used = FALSE;
  const int length = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, 8, nullptr, &used);
  replaced = used != FALSE;
  return std::string(bytes, static_cast<std::size_t>(length > 0 ? length : 0));
}

TEST(Cp1251System, EveryByteIsTheCodeUnitTheSystemMakesOfIt) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(cp1251::ToWide(byte), SystemWide(static_cast<unsigned char>(b))) << "byte " << b;
  }
}

TEST(Cp1251System, EveryCodeUnitComesBackAsTheSystemNarrowsIt) {
  int differ = 0;
  for (int u = 0; u <= 0xFFFF; ++u) {
    const std::wstring unit(1, static_cast<wchar_t>(u));
    bool replaced = false;
    const std::string system = SystemNarrow(unit[0], replaced);
    const bool same = cp1251::FromWide(unit) == system && cp1251::FromWideExactly(unit).has_value() == !replaced &&
                      cp1251::InCodePage(static_cast<char32_t>(u)) == !replaced;
    if (!same && ++differ <= 10) ADD_FAILURE() << "code unit " << std::hex << u;
  }
  EXPECT_EQ(differ, 0);
}

TEST(Cp1251System, EveryByteSurvivesTheWideRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::wstring wide = cp1251::ToWide(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(cp1251::FromWideExactly(wide), all);
  char back[256] = {};
  BOOL replaced = FALSE;
  EXPECT_EQ(WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), 256, back, 256, nullptr, &replaced),
            256);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(std::string(back, 256), all);
}

}  // namespace
