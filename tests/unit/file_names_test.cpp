// A file name given in UTF-8, as on the command line, is the name the
// system gives the file, and comes back the same; every reader and writer
// opens it by that name, whatever its characters; and when two names stand
// for one file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/lists/program_list.h"
#include "platform/files/file_names.h"
#include "platform/files/journal_file.h"
#include "platform/files/regular_file.h"
#include "platform/files/safe_write.h"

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

// Names of Cyrillic letters, and of characters that no 8-bit code page
// has, in folders named so: each writer makes the file of exactly that
// name, the only one in its folder, and each reader reads it back.
struct AnyNameCase {
  friend void PrintTo(const AnyNameCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string file;  // relative to a folder of the test's own, in UTF-8
};

class AnyName : public testing::TestWithParam<AnyNameCase> {
 protected:
  AnyName() { std::filesystem::create_directories(Path().parent_path()); }
  ~AnyName() override { std::filesystem::remove_all(dir); }
  std::filesystem::path Path() const { return dir / PathFromUtf8(GetParam().file); }
  // The names in the file's folder, as the system lists them, in UTF-8.
  std::vector<std::string> NamesBeside() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path().parent_path())) {
      names.push_back(Utf8OfPath(entry.path().filename()));
    }
    return names;
  }
  std::string Leaf() const { return Utf8OfPath(Path().filename()); }

  static inline int counter_ = 0;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("tessarin-any-name-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
};

TEST_P(AnyName, IsTheFilesNameForEveryWriterAndReader) {
  const auto path = Path();
  EXPECT_EQ(ReplaceFileProblem(path).value(), 0) << "may be written where it is named";
  ASSERT_FALSE(ReplaceFileContents(path, "report\r\n"));
  EXPECT_EQ(NamesBeside(), std::vector<std::string>{Leaf()}) << "that name, and nothing beside it";
  EXPECT_EQ(ReadRegularFile(path, 1024).bytes, "report\r\n");
  EXPECT_EQ(ReplaceFileProblem(path).value(), 0) << "may be written again";
  ASSERT_FALSE(ReplaceFileContents(path, "again\r\n")) << "replaced by its name";
  EXPECT_EQ(ReadRegularFile(path, 1024).bytes, "again\r\n");
  EXPECT_EQ(NamesBeside(), std::vector<std::string>{Leaf()});

  WriteProgramList(path, {ProgramListEntry{"prog", "AB", "", "", "prog"}});
  ProgramListReader list;
  list.Open(path);
  EXPECT_EQ(list.ReadCount(), 1);
  EXPECT_EQ(list.ReadEntry().LaunchCommand, "prog");
  list.Close();

  JournalFile journal;
  ASSERT_FALSE(journal.Open(path));
  ASSERT_FALSE(journal.Append("{}\n"));
  journal.Close();
  EXPECT_EQ(ReadRegularFile(path, 1024).bytes, "{}\n");
  EXPECT_EQ(NamesBeside(), std::vector<std::string>{Leaf()});
  EXPECT_FALSE(NameOneFile(path, path.parent_path() / "other")) << "and is told from another";
  EXPECT_TRUE(NameOneFile(path, path)) << "and from itself not";
}

INSTANTIATE_TEST_SUITE_P(
    Names, AnyName,
    testing::Values(AnyNameCase{"Cyrillic", "отчёт.txt"}, AnyNameCase{"InACyrillicFolder", "Папка/L.sps"},
                    AnyNameCase{"CyrillicInACyrillicUsersFolder", "Пользователи/Иван/журнал.jsonl"},
                    AnyNameCase{"NoFormInTheCodePage", "список \xE2\x9C\x93.sps"},
                    AnyNameCase{"InAFolderWithNoFormInTheCodePage", "\xE4\xB8\xAD\xE6\x96\x87/j.xml"}),
    [](const auto& info) { return std::string(info.param.name); });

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
