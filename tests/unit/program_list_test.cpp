/*
 * Checks the reading and writing of program lists, first on texts in memory and then on files in a
 * scratch folder. A reader is opened with OpenText or Open, gives the count with ReadCount and
 * then one entry of five texts for each ReadEntry, moving forward through the text. Failures
 * arrive as EInOutError, and the tests compare its code, its message or both. The file tests write
 * with WriteBytes or WriteProgramList and read back either the entries or the raw bytes. Two of
 * them mount a small file system over the folder to make writing fail.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "file_bytes.h"
#include "main/lists/program_list.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_names.h"
#include "scratch_mount.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test processes running side by side apart, and the counter keeps apart the
// tests of one process. The folder lives exactly as long as the fixture object.
class ListFile : public testing::Test {
 protected:
  ListFile() {
    dir = fs::temp_directory_path() / ("tessarin-list-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(dir);
  }
  ~ListFile() override { fs::remove_all(dir); }
  fs::path Write(const std::string& bytes) {
    WriteBytes(dir / "Programs.sps", bytes);
    return dir / "Programs.sps";
  }
  fs::path dir;

 private:
  // GoogleTest builds a new fixture object for each test, so the counter has to be static to go on
  // from one test to the next.
  static inline int counter_ = 0;
};

// The reading rules, on the bytes of a list.
struct ReadCase {
  // GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
  // otherwise dump the bytes of the struct.
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string text;
  std::int32_t count;
  std::vector<std::vector<std::string>> entries;  // read for the first entries
};

class ReaderCases : public testing::TestWithParam<ReadCase> {};

// How many entries are read is set by the expected list, not by the count: "12 words" gives 12,
// yet one entry is read. Cases with no expected entries check the count alone.
TEST_P(ReaderCases, CountAndEntries) {
  ProgramListReader reader;
  reader.OpenText(GetParam().text);
  EXPECT_EQ(reader.ReadCount(), GetParam().count);
  for (const auto& expected : GetParam().entries) {
    const ProgramListEntry entry = reader.ReadEntry();
    std::vector<std::string> texts;
    for (int i = 0; i < ProgramListEntry::kTexts; ++i) texts.push_back(entry.Text(i));
    EXPECT_EQ(texts, expected);
  }
  reader.Close();
}

// 300 bytes is more than 255, so a text length held in a single byte would show up as a mismatch.
const std::string kLong(300, 'k');

// The literals around byte 26 are split because a hex escape takes in each hex digit that follows:
// "\x1Ac" would be one escape, not byte 26 and a "c". Lines end at LF and a CR is dropped from a
// text, so "a\rb\r\n" reads as "ab". With CR alone, "1\ra\rb\r" is a single line: the count 1 uses
// it up and the five texts come out empty. Texts past the end of the file, or past byte 26, are
// empty and no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderCases,
    testing::Values(
        ReadCase{"EmptyFile", "", 0, {}},
        ReadCase{"BlanksOnly", "  \t\r\n \r\n", 0, {}},
        ReadCase{"LeadingBlankLines", "\r\n\r\n  \t1\r\na\r\nb\r\nc\r\nd\r\ne\r\n", 1, {{"a", "b", "c", "d", "e"}}},
        ReadCase{"WordsAfterTheCountIgnored", "12 words\r\nx\r\n", 12, {{"x", "", "", "", ""}}},
        ReadCase{"DollarHex", "$10\r\n", 16, {}},
        ReadCase{"ZeroXHex", "0x1F\r\n", 31, {}},
        ReadCase{"CountOfTwoThenSixLines", "2\r\na1\r\na2\r\na3\r\na4\r\na5\r\nb1\r\n", 2,
                 {{"a1", "a2", "a3", "a4", "a5"}, {"b1", "", "", "", ""}}},
        ReadCase{"LinesAfterTheLastEntryUnread", "1\r\na\r\nb\r\nc\r\nd\r\ne\r\nextra\r\n", 1,
                 {{"a", "b", "c", "d", "e"}}},
        ReadCase{"ByteTwentySixEndsTheText", "1\r\na\r\nb\x1A" "c\r\nd\r\ne\r\n", 1, {{"a", "b", "", "", ""}}},
        ReadCase{"ByteTwentySixBeforeTheCount", "\x1A" "5\r\n", 0, {}},
        ReadCase{"LfLineEnds", "1\na\nb\nc\nd\ne\n", 1, {{"a", "b", "c", "d", "e"}}},
        ReadCase{"LoneCrDropped", "1\r\na\rb\r\nc\r\n\r\n\r\nlast", 1, {{"ab", "c", "", "", "last"}}},
        ReadCase{"CrOnlyFileIsOneLine", "1\ra\rb\r", 1, {{"", "", "", "", ""}}},
        ReadCase{"LongText", "1\r\n" + kLong + "\r\n", 1, {{kLong, "", "", "", ""}}},
        ReadCase{"NegativeCount", "-3\r\n", -3, {}},
        ReadCase{"PlusSign", "+7\r\n", 7, {}},
        ReadCase{"TextInCodePage", "1\r\n\xE1\xEB\xEE\xEA\r\n", 1, {{"\xE1\xEB\xEE\xEA", "", "", "", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

class ReaderRefuses : public testing::TestWithParam<const char*> {};

// FAIL() returns from the test and throws nothing, so the handler below cannot swallow it. An
// exception of another type passes the handler by and fails the test too.
TEST_P(ReaderRefuses, CountThatIsNoNumber) {
  ProgramListReader reader;
  reader.OpenText(GetParam());
  try {
    reader.ReadCount();
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), 106);
    EXPECT_EQ(e.Message(), "Invalid numeric input");
  }
}

// A number must end at a blank or the line's end, which refuses "12words" and "1.5". 2147483648
// and -2147483649 are one step outside the signed 32-bit range, $100000000 needs 33 bits, and "$"
// and "-" have no digits.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderRefuses,
                         testing::Values("12words\r\n", "2147483648\r\n", "-2147483649\r\n", "$\r\n", "x\r\n",
                                         "-\r\n", "abc\r\n", "$100000000\r\n", "1.5\r\n"));

TEST(ListText, CountTextIsAtMostThirtyTwoBytes) {
  ProgramListReader reader;
  // 32 bytes make the number; the 33rd is skipped with the rest of the line.
  const std::string text = std::string(30, '0') + "125\r\na\r\n";
  reader.OpenText(text);
  // The thirty zeros take bytes 1 to 30, the "1" and "2" bytes 31 and 32, and the "5" is cut off:
  // 12, not 125.
  EXPECT_EQ(reader.ReadCount(), 12);
  EXPECT_EQ(reader.ReadEntry().LaunchCommand, "a");
}

// A missing file in an existing folder gives 2, a missing folder on the way to it gives 3.
TEST_F(ListFile, OpenFailuresCarryTheirCodes) {
  ProgramListReader reader;
  try {
    reader.Open(dir / "missing.sps");
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), 2);
    EXPECT_EQ(e.Message(), "File not found");
  }
  try {
    reader.Open(dir / "no-dir" / "x.sps");
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), 3);
    EXPECT_EQ(e.Message(), "Invalid filename");
  }
  // A folder opens on some systems and fails on reading, on others at once.
  fs::create_directory(dir / "folder.sps");
  try {
    reader.Open(dir / "folder.sps");
    reader.ReadCount();
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "File access denied");
  }
}

TEST(ListText, ClosedOrNeverOpenedReadsNothing) {
  ProgramListReader reader;
  // The first round meets a reader that was never opened, the second one that was closed with its
  // text still unread.
  for (int round = 0; round < 2; ++round) {
    try {
      reader.ReadCount();
      FAIL();
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode(), 103);
    }
    reader.OpenText("1\r\na\r\n");
    reader.Close();
  }
}

TEST_F(ListFile, FileReadsAsItsBytesDo) {
  // Reads as count 2, then "a1", "a2a3", two empty texts and "b1". Byte 26 hides "b2", so the
  // second entry is five empty texts, and the file has to stop there just as the text does.
  const std::string text = "\r\n 2 words\r\na1\na2\ra3\r\n\r\n\r\nb1\x1A" "b2\r\n";
  ProgramListReader fromText, fromFile;
  fromText.OpenText(text);
  fromFile.Open(Write(text));
  ASSERT_EQ(fromFile.ReadCount(), fromText.ReadCount());
  for (int i = 0; i < 2; ++i) {
    const auto a = fromFile.ReadEntry(), b = fromText.ReadEntry();
    for (int t = 0; t < ProgramListEntry::kTexts; ++t) EXPECT_EQ(a.Text(t), b.Text(t));
  }
}

TEST_F(ListFile, RoundTripKeepsCountAndTexts) {
  std::vector<ProgramListEntry> rows(3);
  rows[0] = {"xterm", "ASDF 12", "ENTER F1", "", "xterm"};
  // A row of empty texts still takes its five lines; were they left out, the next row's texts
  // would slide up into this one. The row after it has blanks at either end of a text, which must
  // survive.
  rows[1] = {"", "", "", "", ""};
  rows[2] = {"\xE1\xEB\xEE\xEA.exe", kLong, " lead", "trail ", "X.EXE"};
  WriteProgramList(dir / "Programs.sps", rows);
  ProgramListReader reader;
  reader.Open(dir / "Programs.sps");
  ASSERT_EQ(reader.ReadCount(), 3);
  for (const auto& row : rows) {
    const auto entry = reader.ReadEntry();
    for (int i = 0; i < ProgramListEntry::kTexts; ++i) EXPECT_EQ(entry.Text(i), row.Text(i));
  }
}

// The bytes are compared because the reader also accepts plain LF, so a round trip would not
// notice a change of line ends.
TEST_F(ListFile, WritingUsesCrLfAndNoRowsIsTheDigitZero) {
  WriteProgramList(dir / "a.sps", {});
  EXPECT_EQ(ReadBytes(dir / "a.sps"), "0\r\n");
  WriteProgramList(dir / "b.sps", {{"a", "b", "c", "d", "e"}});
  EXPECT_EQ(ReadBytes(dir / "b.sps"), "1\r\na\r\nb\r\nc\r\nd\r\ne\r\n");
}

TEST_F(ListFile, NamesMatchWithoutRegardToCase) {
  WriteBytes(dir / "programs.sps", "1\r\n");
  EXPECT_TRUE(FileExists(dir, "Programs.sps"));
  WriteProgramList(ResolveFileName(dir, "Programs.sps"), {});
  // Counts the folder's entries, so it has to come before the subfolder is made below.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no second file";
  EXPECT_EQ(ReadBytes(dir / "programs.sps"), "0\r\n") << "writing goes to the file that is there";
  EXPECT_EQ(ResolveFileName(dir, "Other.sps"), dir / "Other.sps") << "or to the name as given";
  fs::create_directory(dir / "Programs.spu");
  EXPECT_FALSE(FileExists(dir, "programs.spu")) << "a folder does not count";
}

TEST_F(ListFile, ReadOnlyListFailsWithAccessDeniedAndStaysWhole) {
  ScratchMount disk(dir, "size=64k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount here";
  // Written after the mount, which hides what the folder held before, and before the file system
  // turns read-only.
  WriteBytes(dir / "Programs.sps", "0\r\n");
  ASSERT_TRUE(disk.MakeReadOnly());
  try {
    WriteProgramList(dir / "Programs.sps", {{"a", "b", "c", "d", "e"}});
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), 5);
    EXPECT_EQ(e.Message(), "File access denied");
  }
  EXPECT_EQ(ReadBytes(dir / "Programs.sps"), "0\r\n");
}

TEST_F(ListFile, DiskFullPartWayFailsWithItsCodeAndKeepsTheEarlierList) {
  ScratchMount disk(dir, "size=16k");
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount here";
  WriteBytes(dir / "Programs.sps", "1\r\nxterm\r\n\r\n\r\n\r\nxterm\r\n");
  // Each row takes 302 + 4 * 2 = 310 bytes, so 200 rows need 62000 bytes where the disk has 16384.
  // The write runs out part way, and the old list survives only if it is not overwritten in place.
  std::vector<ProgramListEntry> rows(200, ProgramListEntry{kLong, "", "", "", ""});
  try {
    WriteProgramList(dir / "Programs.sps", rows);
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), 112);
    EXPECT_EQ(e.Message(), "I/O error 112");
  }
  EXPECT_EQ(ReadBytes(dir / "Programs.sps"), "1\r\nxterm\r\n\r\n\r\n\r\nxterm\r\n");
}

}  // namespace
