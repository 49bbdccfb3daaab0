// tessarin.exe as a Windows user meets it: installed by cmake --install into
// a folder of the test's own and started from there, in a Wine prefix of the
// test's own whose ANSI code page is 1252, an English Windows's (Wine takes
// it from the locale it starts in). The package's default list launches
// Windows' own programs in a quick start, and the run's end ends each of them
// by its name; --help and a bad option's line, in a file and down a pipe,
// read back as UTF-8, exactly. The prefix holds this test's processes alone,
// so the system's programs that the list names are this run's only; every
// step ends with the prefix's wineserver, and with it whatever still runs
// there, however the test ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "command_lines.h"
#include "file_bytes.h"
#include "journal_lines.h"
#include "main/lists/program_list.h"
#include "x_side.h"

namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A text as the program leaves it in a file or a pipe it begins: the byte
// order mark of UTF-8, then the UTF-8, each line ended by CR LF.
std::string FromTheStart(const std::string& utf8) {
  std::string text = "\xEF\xBB\xBF";
  for (char c : utf8) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

// The folder of this run on the X side: the install in Tessarin/, the
// prefix in prefix/, the working directory work/.
class ShippedExe : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = Trimmed(RunOnX("mktemp -d /tmp/tessarin-shipped-XXXXXX"));
    installed_ = RunOnX("mkdir '" + dir_ + "/work' && '" CMAKE_COMMAND "' --install '" TESSARIN_BUILD_DIR
                        "' --prefix '" + dir_ + "/Tessarin' 2>&1; echo status=$?",
                        120000);
    // The prefix is made by its first command, readied as the window's
    // tests ready theirs (the faces that Wine's text layout crashes on
    // replaced), and its code page read.
    const std::string query =
        InPrefix("wine reg query 'HKLM\\System\\CurrentControlSet\\Control\\Nls\\CodePage' /v ACP 2>/dev/null; sh '"
                 PREPARE_WINE "' >/dev/null 2>&1",
                 180000);
    const auto at = query.find("REG_SZ");
    codePage_ = at == std::string::npos ? query : Trimmed(query.substr(at + 6));
  }
  static void TearDownTestSuite() { RunOnX("rm -rf '" + dir_ + "'"); }

  void SetUp() override {
    ASSERT_EQ(dir_.rfind("/tmp/tessarin-shipped-", 0), 0u) << dir_;
    ASSERT_NE(installed_.find("status=0\n"), std::string::npos) << installed_;
    ASSERT_EQ(codePage_, "1252") << "the prefix's ANSI code page is an English Windows's";
  }

  // A command of the X side (no double quote, no blank in a path), in the
  // prefix and the working directory, with the installed program as $T;
  // nothing of the prefix runs after it.
  static std::string InPrefix(const std::string& command, DWORD timeoutMs = 60000) {
    return RunOnX("export WINEPREFIX='" + dir_ + "/prefix' LC_ALL=C.UTF-8 WINEDEBUG=-all T='" + dir_ +
                      "/Tessarin/tessarin.exe'; cd '" + dir_ + "/work' && { " + command + "; }; wineserver -k 2>/dev/null",
                  timeoutMs);
  }
  // A file of the working directory, as this side reads it.
  static std::string WorkFile(const std::string& name) { return ReadBytes("Z:" + dir_ + "/work/" + name); }

  static inline std::string dir_;
  static inline std::string installed_;
  static inline std::string codePage_;
};

TEST_F(ShippedExe, TheDefaultListLaunchesWindowsOwnProgramsAndTheRunsEndEndsEachByItsName) {
  ProgramListReader reader;
  reader.Open("Z:" + dir_ + "/Tessarin/Programs.spu");
  const std::int32_t count = reader.ReadCount();
  ASSERT_GT(count, 0);
  std::vector<std::string> images;
  for (std::int32_t i = 0; i < count; ++i) images.push_back(Lower(reader.ReadEntry().ImageName));
  reader.Close();

  // The list as the editor's "По умолчанию" and "X" make it the working
  // directory's own; a pause of a second after each launch lets each
  // program come up before the next. Then the processes of the prefix
  // still there once the program has ended, after ten seconds at most for
  // those of the list to go.
  std::string theirs;
  for (const std::string& image : images) theirs += (theirs.empty() ? "" : "|") + image.substr(0, 15);
  const std::string scan = "sh '" PREFIX_PROCESSES "'";
  const std::string out = InPrefix(
      "cp ../Tessarin/Programs.spu Programs.sps && timeout 120 wine $T --start --minutes 0 --delay 1 --journal J "
      "--quit-at-end >out 2>err; echo status=$?; for i in $(seq 20); do " + scan + " | grep -qixE 'left=(" + theirs +
          ")' || break; sleep 0.5; done; " + scan,
      180000);
  EXPECT_NE(out.find("status=0\n"), std::string::npos) << out << WorkFile("err");
  EXPECT_NE(out.find("left=sh\n"), std::string::npos) << "the scan sees its own shell, of the prefix too: " << out;
  EXPECT_EQ(WorkFile("err"), "") << "nothing to complain of";

  const std::string journal = WorkFile("J");
  const JournalRecord record = RecordOf(journal);
  ASSERT_EQ(record.runs.size(), 1u) << journal;
  const RunRecord& run = record.runs.front();
  EXPECT_EQ(run.totals.failedLaunches, 0) << journal;
  EXPECT_EQ(run.totals.crashes, 0) << journal;
  ASSERT_EQ(run.programs.size(), images.size()) << journal;
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(images[i]);
    const ProgramRecord& program = run.programs[i];
    ASSERT_EQ(program.lives.size(), 1u) << journal;
    EXPECT_GT(program.lives[0].pid, 0) << "launched: " << journal;
    EXPECT_EQ(program.lives[0].end, LifeEnd::Kill) << "the kill by its name ended it: " << journal;
    EXPECT_EQ(Lower(out).find("left=" + images[i].substr(0, 15) + "\n"), std::string::npos)
        << "still running after the run: " << out;
  }
  EXPECT_NE(journal.find("\"event\":\"end\""), std::string::npos) << journal;
}

// What a user or a CI job of an English Windows reads: the texts whole,
// each stream's first bytes the mark.
TEST_F(ShippedExe, ItsAnswersInAFileOrDownAPipeReadAsUtf8OnAnEnglishWindows) {
  const std::string help = HelpText("tessarin.exe");
  const std::string badLine = "tessarin.exe: " + ParseAfter("tessarin.exe", {"--minutes", "x"}).error +
                              "; список параметров: tessarin.exe --help\n";
  const std::string out = InPrefix(
      "wine $T --help >help.txt; echo help=$?; wine $T --help | cat >help-piped.txt; "
      "wine $T --minutes x 2>bad.txt; echo bad=$?; wine $T --minutes x 2>&1 >/dev/null | cat >bad-piped.txt",
      120000);
  EXPECT_NE(out.find("help=0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("bad=2\n"), std::string::npos) << out;
  struct Case {
    const char* file;
    std::string text;
  };
  const Case cases[] = {
      {"help.txt", help}, {"help-piped.txt", help}, {"bad.txt", badLine}, {"bad-piped.txt", badLine}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(WorkFile(c.file), FromTheStart(c.text));
  }
  // The help of Windows: the console's stops and their statuses, no Qt.
  for (const char* text : {"130 - Ctrl+C", "149 - Ctrl+Break", "129 - консоль закрыта", "143 - выход из системы"}) {
    EXPECT_TRUE(Contains(help, text)) << text;
  }
  EXPECT_FALSE(Contains(help, "Qt")) << help;
  EXPECT_FALSE(Contains(help, "SIG")) << help;
}

}  // namespace
