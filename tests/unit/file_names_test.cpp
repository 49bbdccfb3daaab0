// A file name given in UTF-8, as on the command line, is the name the
// system gives the file, and comes back the same; and when two names stand
// for one file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

struct OneFileCase {
  const char* name;
  std::string a, b;  // relative to a folder of the test's own
  bool one;
};

// The folder holds "L.sps" and "Other"; on systems with links also a
// symbolic and a hard link to "L.sps" and a link to "fresh", which is not
// there.
TEST(FileNames, TwoNamesAreOneFileWhenTheyLeadToItOrTheLookupTakesOneForTheOther) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tessarin-one-file-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "L.sps") << "list";
  std::ofstream(dir / "Other") << "other";
  std::vector<OneFileCase> cases = {
      {"the same name", "L.sps", "L.sps", true},
      {"another case of a file", "L.sps", "l.SPS", true},
      {"another case of a name not there yet", "out.txt", "OUT.TXT", true},
      {"Cyrillic letters in another case", "Отчет.txt", "ОТЧЕТ.TXT", true},
      {"another file", "L.sps", "Other", false},
      {"the same name in another folder", "sub/L.sps", "L.sps", false},
      {"a path that comes back", "sub/../L.sps", "L.sps", true},
      {"names with no form in the code page", "a\xE2\x9C\x93", "a\xE2\x9C\x94", false},
      {"one name with no form in the code page", "a\xE2\x9C\x93", "a\xE2\x9C\x93", true},
  };
#ifndef _WIN32
  fs::create_symlink("L.sps", dir / "link");
  fs::create_hard_link(dir / "L.sps", dir / "hard");
  fs::create_symlink("sub/fresh", dir / "dangling");
  cases.insert(cases.end(), {
                                {"a symbolic link", "link", "L.sps", true},
                                {"a hard link", "hard", "L.sps", true},
                                {"a link to a file not there yet", "dangling", "sub/fresh", true},
                                {"a link and a name that differs in case", "link", "L.SPS", true},
                                {"the null device twice", "/dev/null", "/dev/null", false},
                            });
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameOneFile(dir / PathFromUtf8(c.a), dir / PathFromUtf8(c.b)), c.one);
    EXPECT_EQ(NameOneFile(dir / PathFromUtf8(c.b), dir / PathFromUtf8(c.a)), c.one) << "either way round";
  }
  fs::remove_all(dir);
}

}  // namespace
