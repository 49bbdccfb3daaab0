// tessarin.exe given the file names a Windows user gives it, under Wine:
// each file option with a Cyrillic name, a name inside a Cyrillic folder
// and a name of characters no 8-bit code page has, a whole run in a user's
// folder of Cyrillic name, and the null device and the console by each of
// the names the system takes for them. What reaches the disk is read from
// the Linux side: the bytes of the names as the file system holds them, and
// the files' contents. Each run uses a copy of the program under a name of
// this test run's own, in a folder of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "platform/text/cp1251.h"
#include "platform/text/windows_text.h"
#include "started_program.h"
#include "x_side.h"

namespace {

namespace fs = std::filesystem;

using windows_text::Narrow;
using windows_text::Wide;

// Where Wine keeps a folder of its drives on the Linux side.
std::string UnixPathOf(const fs::path& windowsPath) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return {};
  char* name = unixName(windowsPath.c_str());
  if (!name) return {};
  std::string path = name;
  HeapFree(GetProcessHeap(), 0, name);
  return path;
}

// The names under a folder as `find . -mindepth 1 | sort` lists them from
// the Linux side, for one relative name of Windows form: the name and each
// folder on its way, in UTF-8.
std::string Listing(const std::string& relative) {
  std::vector<std::string> names;
  std::string linux = relative;
  std::replace(linux.begin(), linux.end(), '\\', '/');
  for (std::size_t at = linux.find('/'); at != std::string::npos; at = linux.find('/', at + 1)) {
    names.push_back("./" + linux.substr(0, at));
  }
  names.push_back("./" + linux);
  std::sort(names.begin(), names.end());
  std::string text;
  for (const auto& n : names) text += n + "\n";
  return text;
}

class NamesExe : public testing::Test {
 protected:
  NamesExe() {
    fs::create_directories(base / "bin");
    fs::create_directories(work);
    fs::copy_file(TESSARIN_EXE, exe, fs::copy_options::overwrite_existing);
    // One program, the copy itself: a dry run finds it and launches nothing.
    WriteBytes(base / "L.sps", kList);
  }
  ~NamesExe() override {
    std::error_code ignored;
    for (int i = 0; i < 20 && fs::exists(base); ++i) {
      fs::remove_all(base, ignored);
      if (fs::exists(base)) Sleep(250);
    }
  }

  // The program run with the arguments in a folder (the working one unless
  // named), until it ends; "<base>" in an argument stands for the folder
  // above the working one. Without streams of its own, its answers go to
  // the console, when there is one.
  Ended Run(std::vector<std::string> arguments, const fs::path& dir = {}, bool streams = true,
            const fs::path& program = {}) {
    const fs::path runs = program.empty() ? exe : program;
    std::wstring line = L"\"" + runs.wstring() + L"\"";
    for (std::string& a : arguments) {
      if (const auto at = a.find("<base>"); at != std::string::npos) a.replace(at, 6, Narrow(base.native()));
      line += L" \"" + Wide(a) + L"\"";
    }
    const fs::path errFile = streams ? base / "err.txt" : fs::path();
    return FinishProgram(StartProgram(line, dir.empty() ? work : dir, errFile), errFile);
  }
  // A scripted dry run of the list in <base>, with more arguments.
  Ended DryRun(const std::vector<std::string>& more, const fs::path& dir = {}) {
    std::vector<std::string> arguments{"--minutes", "0", "--delay", "0", "--start", "--dry-run", "--seed", "7",
                                       "--quit-at-end"};
    if (std::find(more.begin(), more.end(), "--list") == more.end()) {
      arguments.insert(arguments.end(), {"--list", "<base>\\L.sps"});
    }
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Run(arguments, dir);
  }
  // The journal of a dry run in <base>, for the reports made from one.
  void MakeJournal() {
    const Ended made = DryRun({"--journal", "<base>\\J0.jsonl"});
    ASSERT_EQ(made.status, 0u) << made.err;
  }
  // A shell command of the Linux side, run in the working folder.
  std::string OnLinux(const std::string& command) const {
    return RunOnX("cd '" + UnixPathOf(work) + "' && " + command);
  }
  // A name of Windows form, in UTF-8, relative to the working folder.
  fs::path InWork(const std::string& relative) const { return work / fs::path(Wide(relative)); }

  static inline int counter_ = 0;
  const std::string run = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter_++);
  const fs::path base = fs::temp_directory_path() / ("tessarin-names-" + run);
  const fs::path work = base / "w";  // the working folder, empty before the run
  const fs::path exe = base / "bin" / ("tessarin-names-" + run + ".exe");
  const std::string kList = "1\r\n" + exe.string() + "\r\n123\r\n\r\n\r\n" + exe.filename().string() + "\r\n";
};

// A file option given a name a Windows user gives: the file of exactly
// that name is made (or read), and only it.
struct NameCase {
  friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<std::string> arguments;  // "<name>" stands for the name
  std::string given;                   // the name, relative to the working folder, in UTF-8
  enum Input { Output, List, Journal } input = Output;  // what the test puts there first, if anything
  // Where the run shows it read an input, relative to <base>, and what it
  // holds there; for an output, what the file itself holds.
  std::string product;
  std::string mark;
};

class NamedFile : public NamesExe, public testing::WithParamInterface<NameCase> {};

TEST_P(NamedFile, IsTheFileOfThatNameOnTheDisk) {
  const NameCase& c = GetParam();
  const fs::path file = InWork(c.given);
  fs::create_directories(file.parent_path());
  const bool fromJournal = c.arguments.front() == "--from-journal";
  if (fromJournal) MakeJournal();
  if (c.input == NameCase::List) WriteBytes(file, kList);
  if (c.input == NameCase::Journal) fs::copy_file(base / "J0.jsonl", file);
  const std::string before = c.input == NameCase::Output ? "" : ReadBytes(file);

  std::vector<std::string> arguments = c.arguments;
  for (std::string& a : arguments) {
    if (a == "<name>") a = c.given;
  }
  const Ended ended = fromJournal ? Run(arguments) : DryRun(arguments);
  EXPECT_EQ(ended.status, 0u) << ended.err;
  EXPECT_EQ(ended.err, "");

  EXPECT_EQ(OnLinux("find . -mindepth 1 | LC_ALL=C sort"), Listing(c.given))
      << "the name in UTF-8 on the disk, and nothing beside it";
  const std::string bytes = ReadBytes(file);
  EXPECT_EQ(OnLinux("find . -type f -exec cat {} +"), bytes) << "the same file on either side";
  if (c.input == NameCase::Output) {
    EXPECT_NE(bytes.find(c.mark), std::string::npos) << bytes;
  } else {
    EXPECT_EQ(bytes, before) << "read, not written";
    const std::string product = ReadBytes(base / c.product);
    EXPECT_NE(product.find(c.mark), std::string::npos) << product;
  }
}

const std::string kReportStart = "Старт "_ansi;
const std::string kLaunch = R"("event":"launch")";
const std::string kStart = R"("event":"start")";

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedFile,
    testing::Values(
        NameCase{"ListCyrillic", {"--list", "<name>", "--journal", "<base>\\J.jsonl"}, "Список.sps", NameCase::List,
                 "J.jsonl", kLaunch},
        NameCase{"ListInACyrillicFolder", {"--list", "<name>", "--journal", "<base>\\J.jsonl"}, "Папка\\L.sps",
                 NameCase::List, "J.jsonl", kLaunch},
        NameCase{"ReportCyrillic", {"--report", "<name>"}, "отчёт.txt", NameCase::Output, "", kReportStart},
        NameCase{"ReportInACyrillicFolder", {"--report", "<name>"}, "Папка\\R.txt", NameCase::Output, "",
                 kReportStart},
        NameCase{"ReportOfNoFormInTheCodePage", {"--report", "<name>"}, "отчёт \xE2\x9C\x93.txt", NameCase::Output,
                 "", kReportStart},
        NameCase{"ReportInAFolderOfNoFormInTheCodePage", {"--report", "<name>"}, "\xE4\xB8\xAD\xE6\x96\x87\\R.txt",
                 NameCase::Output, "", kReportStart},
        NameCase{"JournalCyrillic", {"--journal", "<name>"}, "журнал.jsonl", NameCase::Output, "", kStart},
        NameCase{"JournalInACyrillicFolder", {"--journal", "<name>"}, "Папка\\J.jsonl", NameCase::Output, "",
                 kStart},
        NameCase{"JunitCyrillic", {"--junit", "<name>"}, "отчёт.xml", NameCase::Output, "", "<testsuite"},
        NameCase{"JunitInACyrillicFolder", {"--junit", "<name>"}, "Папка\\j.xml", NameCase::Output, "",
                 "<testsuite"},
        NameCase{"HtmlCyrillic", {"--html", "<name>"}, "отчёт.html", NameCase::Output, "", "<svg"},
        NameCase{"HtmlInACyrillicFolder", {"--html", "<name>"}, "Папка\\h.html", NameCase::Output, "", "<svg"},
        NameCase{"FromJournalCyrillic", {"--from-journal", "<name>", "--junit", "<base>\\x.xml"}, "журнал.jsonl",
                 NameCase::Journal, "x.xml", "<testsuite"},
        NameCase{"FromJournalInACyrillicFolder", {"--from-journal", "<name>", "--junit", "<base>\\x.xml"},
                 "Папка\\J.jsonl", NameCase::Journal, "x.xml", "<testsuite"},
        NameCase{"FromJournalsJunitCyrillic", {"--from-journal", "<base>\\J0.jsonl", "--junit", "<name>"},
                 "отчёт.xml", NameCase::Output, "", "<testsuite"},
        NameCase{"FromJournalsJunitInACyrillicFolder", {"--from-journal", "<base>\\J0.jsonl", "--junit", "<name>"},
                 "Папка\\j.xml", NameCase::Output, "", "<testsuite"},
        NameCase{"FromJournalsHtmlCyrillic", {"--from-journal", "<base>\\J0.jsonl", "--html", "<name>"},
                 "отчёт.html", NameCase::Output, "", "<svg"},
        NameCase{"FromJournalsHtmlInACyrillicFolder", {"--from-journal", "<base>\\J0.jsonl", "--html", "<name>"},
                 "Папка\\h.html", NameCase::Output, "", "<svg"}),
    [](const auto& info) { return std::string(info.param.name); });

// A user's folder of Cyrillic name, C:\Users\Иван, holds the program and is
// the working folder: the list found there without --list, and every
// output named plainly.
TEST_F(NamesExe, AWholeRunInAUsersFolderOfCyrillicNameFindsAndWritesItsFiles) {
  const fs::path user = InWork("Иван");
  fs::create_directories(user / "Tessarin");
  const fs::path program = user / "Tessarin" / exe.filename();
  fs::copy_file(exe, program);
  const std::string list =
      "1\r\n" + cp1251::FromUtf8(Narrow(program.native())) + "\r\n123\r\n\r\n\r\n" + exe.filename().string() + "\r\n";
  WriteBytes(user / "Programs.sps", list);
  const Ended ended = Run({"--minutes", "0", "--delay", "0", "--start", "--dry-run", "--seed", "7", "--journal",
                           "J.jsonl", "--report", "R.txt", "--junit", "j.xml", "--html", "h.html", "--quit-at-end"},
                          user, true, program);
  EXPECT_EQ(ended.status, 0u) << ended.err;
  EXPECT_EQ(ended.err, "");
  const std::string exeName = exe.filename().string();
  EXPECT_EQ(OnLinux("find . -mindepth 1 | LC_ALL=C sort"),
            "./Иван\n./Иван/J.jsonl\n./Иван/Programs.sps\n./Иван/R.txt\n./Иван/Tessarin\n./Иван/Tessarin/" +
                exeName + "\n./Иван/h.html\n./Иван/j.xml\n");
  EXPECT_EQ(ReadBytes(user / "Programs.sps"), list);
  const std::string journal = ReadBytes(user / "J.jsonl");
  EXPECT_NE(journal.find(kLaunch), std::string::npos) << journal;
  EXPECT_NE(journal.find(R"("result":)"), std::string::npos) << journal;
  EXPECT_EQ(journal.find(R"("failed":true)"), std::string::npos) << "the program in the Cyrillic folder is found";
  EXPECT_EQ(ReadBytes(user / "R.txt").rfind(kReportStart, 0), 0u);
  EXPECT_NE(ReadBytes(user / "j.xml").find("<testsuite"), std::string::npos);
  EXPECT_NE(ReadBytes(user / "h.html").find("<svg"), std::string::npos);
}

// A console of the test's own, which the program attaches to, read back
// whole once the program is done.
class OwnConsole {
 public:
  OwnConsole() {
    FreeConsole();
    made_ = AllocConsole() != FALSE;
    screen_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    // Room for a whole HTML report.
    SetConsoleScreenBufferSize(screen_, COORD{200, 4000});
  }
  ~OwnConsole() {
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
    FreeConsole();
  }
  OwnConsole(const OwnConsole&) = delete;
  OwnConsole& operator=(const OwnConsole&) = delete;

  bool Made() const { return made_ && screen_ != INVALID_HANDLE_VALUE; }
  std::wstring Shown() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen_, &info)) return {};
    std::wstring shown(static_cast<std::size_t>(info.dwSize.X) * static_cast<std::size_t>(info.dwSize.Y), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen_, shown.data(), static_cast<DWORD>(shown.size()), COORD{0, 0}, &read);
    shown.resize(read);
    return shown;
  }

 private:
  bool made_ = false;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
};

// Outputs sent to the null device or the console by a name the system takes
// for it: written as they are, never a clash, nothing made on the disk.
struct DeviceCase {
  friend void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<std::string> arguments;
  const char* shown = nullptr;  // the console's: what it shows once the run is over
};

class DeviceOutput : public NamesExe, public testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceOutput, IsWrittenAsItIsAndNothingIsMade) {
  const DeviceCase& c = GetParam();
  const bool fromJournal = c.arguments.front() == "--from-journal";
  if (fromJournal) MakeJournal();
  std::unique_ptr<OwnConsole> console;
  if (c.shown) {
    console = std::make_unique<OwnConsole>();
    ASSERT_TRUE(console->Made());
  }
  const Ended ended = fromJournal ? Run(c.arguments) : DryRun(c.arguments);
  EXPECT_EQ(ended.status, 0u) << ended.err;
  EXPECT_EQ(ended.err, "");
  EXPECT_EQ(OnLinux("find . -mindepth 1"), "") << "nothing in the working folder, no file beside the device";
  EXPECT_EQ(OnLinux("cd .. && find . -iname '*nul*' -o -iname '*con*'"), "") << "nothing of the device's name";
  if (console) {
    const std::wstring shown = console->Shown();
    EXPECT_NE(shown.find(Wide(c.shown)), std::wstring::npos) << Narrow(shown.substr(0, 2000));
  }
}

const char* const kJunitEnd = "</testsuite>";
const char* const kHtmlEnd = "</html>";

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceOutput,
    testing::Values(DeviceCase{"ReportToNUL", {"--report", "NUL"}},
                    DeviceCase{"ReportToNul", {"--report", "nul"}},
                    DeviceCase{"ReportToCON", {"--report", "CON"}, "tessarin-names-"},
                    DeviceCase{"ReportToNULsDeviceName", {"--report", "\\\\.\\NUL"}},
                    DeviceCase{"ReportToCONsDeviceName", {"--report", "\\\\.\\con"}, "tessarin-names-"},
                    DeviceCase{"ReportToNulWithAnExtension", {"--report", "nul.txt"}},
                    DeviceCase{"ReportToNulInAFolder", {"--report", "<base>\\Nul"}},
                    DeviceCase{"JournalToNUL", {"--journal", "NUL"}},
                    DeviceCase{"JournalToNul", {"--journal", "nul"}},
                    DeviceCase{"JournalToCON", {"--journal", "CON"}, R"("event":"end")"},
                    DeviceCase{"JournalToNULsDeviceName", {"--journal", "\\\\.\\NUL"}},
                    DeviceCase{"JunitToNUL", {"--junit", "NUL"}},
                    DeviceCase{"JunitToNul", {"--junit", "nul"}},
                    DeviceCase{"JunitToCON", {"--junit", "CON"}, kJunitEnd},
                    DeviceCase{"JunitToNULsDeviceName", {"--junit", "\\\\.\\NUL"}},
                    DeviceCase{"HtmlToNUL", {"--html", "NUL"}},
                    DeviceCase{"HtmlToNul", {"--html", "nul"}},
                    DeviceCase{"HtmlToCON", {"--html", "CON"}, kHtmlEnd},
                    DeviceCase{"HtmlToNULsDeviceName", {"--html", "\\\\.\\NUL"}},
                    DeviceCase{"ReportAndJournalToNUL", {"--report", "NUL", "--journal", "NUL"}},
                    DeviceCase{"EveryOutputToTheNullDevice",
                               {"--report", "NUL", "--journal", "nul", "--junit", "\\\\.\\NUL", "--html", "Nul.txt"}},
                    DeviceCase{"FromJournalToNUL",
                               {"--from-journal", "<base>\\J0.jsonl", "--junit", "NUL", "--html", "nul"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a console there is nothing behind CON: it is refused before the
// run, as an output that cannot be written, and nothing is made of its name.
TEST_F(NamesExe, CONWithoutAConsoleIsRefusedBeforeTheRun) {
  FreeConsole();
  const Ended ended = DryRun({"--report", "CON", "--journal", "<base>\\J.jsonl"});
  EXPECT_EQ(ended.status, 2u) << ended.err;
  EXPECT_NE(ended.err.find("параметр «--report CON» называет файл, который нельзя записать"),
            std::string::npos)
      << ended.err;
  EXPECT_FALSE(fs::exists(base / "J.jsonl")) << "refused before the run";
  EXPECT_EQ(OnLinux("find . -mindepth 1"), "");
}

// A name that has no form in the code page is named whole in a message:
// in a console, and in a file, which takes UTF-8.
TEST_F(NamesExe, ANameOfNoFormInTheCodePageIsNamedWhole) {
  const std::string name = "\xE2\x9C\x93 нет\\R.txt";  // in a folder that is not there
  const std::string line = "параметр «--report " + name + "» называет файл в каталоге, которого нет";
  const Ended inFile = DryRun({"--report", name});
  EXPECT_EQ(inFile.status, 2u) << inFile.err;
  EXPECT_NE(inFile.err.find(line), std::string::npos) << inFile.err;

  OwnConsole console;
  ASSERT_TRUE(console.Made());
  std::vector<std::string> arguments{"--minutes", "0", "--delay", "0", "--start", "--dry-run", "--quit-at-end",
                                     "--list", "<base>\\L.sps", "--report", name};
  const Ended inConsole = Run(arguments, {}, false);
  EXPECT_EQ(inConsole.status, 2u);
  EXPECT_NE(console.Shown().find(Wide(line)), std::wstring::npos) << Narrow(console.Shown().substr(0, 2000));
}

}  // namespace
