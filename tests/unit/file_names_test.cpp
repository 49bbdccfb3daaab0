// A file name given in UTF-8, as on the command line, is the name the
// system gives the file, and comes back the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/file_names.h"

namespace {

TEST(FileNames, AUtf8NameIsTheSystemsNameOfTheFile) {
  const std::string name = "Программы \xE2\x9C\x93.sps";  // a check mark: in no 8-bit code page
  const std::filesystem::path path = PathFromUtf8(name);
#ifdef _WIN32
  EXPECT_EQ(path.native(), std::wstring(L"Программы \u2713.sps"));
#else
  EXPECT_EQ(path.native(), name);
#endif
  EXPECT_EQ(Utf8OfPath(path), name);
  EXPECT_EQ(Utf8OfPath(PathFromUtf8("dir/log.txx")), "dir/log.txx");
}

}  // namespace
