// The default lists supplied with the program, "Programs.spu", read as the
// program reads them: Linux's (X11's programs) and Windows' (the system's
// own), each supplied by the build for its system. Each is CP1251 text with
// CR LF, holds as many entries as its count says and nothing after, and
// each entry runs as it stands: a command; keys that are keys (capitals,
// digits and blanks: a small letter would be a key of the numeric pad or a
// function key); special keys by the names the run knows (an unknown name
// is passed over without a word); and, as the name by which the run kills
// it, the name of the executable its command starts, each program's its
// own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "main/lists/program_list.h"
#include "main/run/key_pool.h"

namespace {

namespace fs = std::filesystem;

struct SuppliedList {
  friend void PrintTo(const SuppliedList& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* file;  // in data/
  bool windows;      // names Windows' programs, whose process names end in ".exe"
};

class SuppliedLists : public testing::TestWithParam<SuppliedList> {
 protected:
  fs::path File() const { return fs::path(TESSARIN_DATA_DIR) / GetParam().file; }
};

std::string Folded(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST_P(SuppliedLists, AreCp1251WithCrLfAndHoldTheirCountOfEntriesAndNothingAfter) {
  const std::string bytes = ReadBytes(File());
  ASSERT_FALSE(bytes.empty()) << File();
  ASSERT_TRUE(bytes.ends_with("\r\n"));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\r') {
      EXPECT_EQ(bytes[i + 1], '\n') << "a CR alone at " << i;
    }
    if (byte == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a LF alone at " << i;
    }
    EXPECT_FALSE((byte < ' ' && byte != '\r' && byte != '\n') || byte == 0x7F || byte == 0x98)
        << "no character of code page 1251 at " << i;
  }
  const auto lines = static_cast<std::int32_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  ProgramListReader reader;
  reader.Open(File());
  const std::int32_t count = reader.ReadCount();
  EXPECT_GT(count, 0);
  EXPECT_LE(count, 16) << "a run keeps sixteen programs at most";
  EXPECT_EQ(lines, 1 + count * ProgramListEntry::kTexts) << "the count line, then five lines a program";
  EXPECT_EQ(bytes.substr(0, bytes.find('\r')), std::to_string(count));
  reader.Close();
}

TEST_P(SuppliedLists, NameForEachProgramItsKeysAndTheExecutableItsCommandStarts) {
  ProgramListReader reader;
  reader.Open(File());
  const std::int32_t count = reader.ReadCount();
  std::set<std::string> images;
  for (std::int32_t i = 0; i < count; ++i) {
    const ProgramListEntry entry = reader.ReadEntry();
    SCOPED_TRACE(entry.LaunchCommand);
    ASSERT_FALSE(entry.LaunchCommand.empty());
    EXPECT_FALSE(entry.AllowedKeys.empty()) << "keys to type";
    for (char key : entry.AllowedKeys) {
      EXPECT_TRUE((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == ' ') << "key '" << key << "'";
    }
    for (const std::string& word : Words(entry.ExtraKeys)) {
      const bool known = std::any_of(KeyNameTable.begin(), KeyNameTable.end(),
                                     [&](const KeyName& row) { return word == row.name; });
      EXPECT_TRUE(known) << "special key " << word;
    }
    const std::string started = fs::path(Words(entry.LaunchCommand).front()).filename().string();
    EXPECT_EQ(Folded(entry.ImageName), Folded(started)) << "killed by the name of what it launches";
    if (GetParam().windows) {
      EXPECT_TRUE(Folded(entry.ImageName).ends_with(".exe")) << entry.ImageName;
    }
    EXPECT_TRUE(images.insert(Folded(entry.ImageName)).second) << "a kill by this name ends another's program";
  }
  reader.Close();
}

INSTANTIATE_TEST_SUITE_P(Lists, SuppliedLists,
                         testing::Values(SuppliedList{"Linux", "Programs.spu", false},
                                         SuppliedList{"Windows", "windows/Programs.spu", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
