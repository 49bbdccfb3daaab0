// A system's error keeps the number that the failing call left, with the
// system's own message for it: strerror's for errno, on every system, and
// on Windows FormatMessageW's for its own calls, in UTF-8 without the line
// end and the full stop. The window system's refusal reads "код N: text".
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/errors/system_error.h"
#ifdef _WIN32
#include <windows.h>

#include "platform/vcl/program.h"
#endif

namespace {

namespace fs = std::filesystem;

// A file in a folder that is not there.
fs::path Missing() { return fs::temp_directory_path() / ("tessarin-missing-" + std::to_string(getpid())) / "file"; }

TEST(ErrnoError, KeepsTheNumberOfTheCallThatFailedWithTheCLibrarysMessage) {
  errno = 0;
  ASSERT_EQ(std::fopen(Missing().string().c_str(), "rb"), nullptr);
  const std::error_code error = LastErrnoError();
  EXPECT_EQ(error.value(), ENOENT);
  EXPECT_EQ(error.message(), "No such file or directory");
  EXPECT_EQ(ErrnoError(ENOSPC).message(), "No space left on device");
  EXPECT_FALSE(ErrnoError(0)) << "0 is no failure";
}

#ifdef _WIN32
// A number that no message of the system's has.
constexpr unsigned long kNoText = 0x2000ABCD;

TEST(WindowsError, KeepsTheNumberOfTheCallThatFailedWithTheSystemsTextInOneLine) {
  ASSERT_FALSE(DeleteFileW(Missing().wstring().c_str()));
  const std::error_code error = LastWindowsError();
  EXPECT_EQ(error.value(), ERROR_PATH_NOT_FOUND);
  const std::string text = error.message();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(text.back(), '.') << text;
  EXPECT_NE(text.back(), ' ') << text;
  EXPECT_EQ(WindowsError(kNoText).message(), "");
  EXPECT_FALSE(WindowsError(ERROR_SUCCESS)) << "0 is no failure";
}

TEST(WindowSystemError, TellsTheSystemsNumberAndTextOrTheNumberAlone) {
  const std::error_code error = WindowsError(ERROR_INVALID_WINDOW_HANDLE);
  const vcl::WindowSystemError refused(error);
  EXPECT_EQ(std::string(refused.what()), "код 1400: " + error.message());
  EXPECT_EQ(refused.Cause(), error);
  EXPECT_EQ(std::string(vcl::WindowSystemError(WindowsError(kNoText)).what()), "код 536914893");
}
#endif

}  // namespace
