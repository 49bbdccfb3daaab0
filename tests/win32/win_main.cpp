// The Win32 window's tests run under Wine, on the X server of the suite.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::setlocale(LC_TIME, "C");
  _putenv_s("TZ", "UTC");
  _tzset();
  return RUN_ALL_TESTS();
}
