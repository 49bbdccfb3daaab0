// The real tessarin.exe under Wine, started as a user or a script starts
// it: its answers on the streams given to it (a file, a pipe), its statuses,
// its window, the files supplied beside it, a scripted dry run with its
// journal and report, and the console's Ctrl+Break stopping a run. Each run
// uses a copy of the program under a name of this test run's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/desktop/windows/process_windows.h"
#include "platform/text/cp1251.h"
#include "platform/text/windows_text.h"
#include "platform/vcl/xpm_image.h"
#include "tessarin.xpm"
#include "wait_for.h"
#include "x_side.h"

namespace {

namespace fs = std::filesystem;

using windows_text::Narrow;
using windows_text::Wide;

// A text as the program writes it to a file or a pipe: UTF-8, whatever the
// code page, each line ended by CR LF.
std::string AsWritten(const std::string& utf8) {
  std::string text;
  for (char c : utf8) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

// The byte order mark of UTF-8.
const std::string kMark = "\xEF\xBB\xBF";

// A file or a pipe that the program's text begins: the mark, then the text.
std::string FromTheStart(const std::string& utf8) { return kMark + AsWritten(utf8); }

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

HANDLE Inheritable(const fs::path& file) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS, 0,
                     nullptr);
}

// The program started, its standard output and error going to files.
class Program {
 public:
  Program(const fs::path& exe, const std::vector<std::string>& args, const fs::path& dir, const fs::path& out,
          const fs::path& err, DWORD flags = 0, const std::wstring* environment = nullptr) {
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    for (const std::string& arg : args) command += L" \"" + Wide(arg) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = Inheritable(out);
    startup.hStdError = Inheritable(err);
    started_ = CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE,
                              flags | (environment ? CREATE_UNICODE_ENVIRONMENT : 0),
                              environment ? const_cast<wchar_t*>(environment->c_str()) : nullptr, dir.c_str(),
                              &startup, &process_) != FALSE;
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
  }
  ~Program() {
    if (!started_) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Started() const { return started_; }
  DWORD Id() const { return process_.dwProcessId; }
  // The exit status, or -1 while it still runs after the wait.
  long WaitExit(DWORD milliseconds) {
    if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  bool started_ = false;
  PROCESS_INFORMATION process_{};
};

// Waits for a process started here and closes its handles: its exit
// status, or -1 when it still ran after the wait (it is ended then).
long ExitOf(PROCESS_INFORMATION& process, DWORD milliseconds) {
  DWORD code = 0;
  const bool ended = WaitForSingleObject(process.hProcess, milliseconds) == WAIT_OBJECT_0;
  if (ended) GetExitCodeProcess(process.hProcess, &code);
  else TerminateProcess(process.hProcess, 99);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ended ? static_cast<long>(code) : -1;
}

// The visible top-level window of a process, of the form's class.
HWND FormOf(DWORD processId) {
  for (HWND hwnd : desktop::windows_impl::TopLevelWindowsOf(processId)) {
    wchar_t type[64] = {};
    GetClassNameW(hwnd, type, 64);
    if (IsWindowVisible(hwnd) && std::wstring(type) == L"TessarinForm") return hwnd;
  }
  return nullptr;
}

// A window's text as the window itself gives it: GetWindowText would read
// only the caption the system keeps for another process's window.
std::wstring TextOf(HWND hwnd) {
  wchar_t text[512] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
  return text;
}

class TessarinExe : public testing::Test {
 protected:
  void SetUp() override {
    run = std::to_string(GetCurrentProcessId());
    work = fs::temp_directory_path() / ("tessarin-exe-" + run);
    fs::remove_all(work);
    fs::create_directories(work / "bin");
    exe = work / "bin" / ("tessarin-" + run + ".exe");
    fs::copy_file(TESSARIN_EXE, exe);
    name = exe.filename().string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(work, ec);
  }

  std::unique_ptr<Program> Start(const std::vector<std::string>& args, DWORD flags = 0,
                                 const std::wstring* environment = nullptr) {
    auto program = std::make_unique<Program>(exe, args, work, work / "out", work / "err", flags, environment);
    EXPECT_TRUE(program->Started()) << GetLastError();
    return program;
  }
  // Runs the program to its end; its status.
  long Run(const std::vector<std::string>& args, DWORD milliseconds = 30000) {
    auto program = Start(args);
    return program->WaitExit(milliseconds);
  }
  // The program started with the handles given as its streams; its
  // process, for ExitOf.
  PROCESS_INFORMATION StartWith(const std::vector<std::string>& args, HANDLE out, HANDLE err) {
    std::wstring command = L"\"" + exe.wstring() + L"\"";
    for (const std::string& arg : args) command += L" \"" + Wide(arg) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    EXPECT_TRUE(CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, work.c_str(),
                               &startup, &process))
        << GetLastError();
    return process;
  }
  std::string Out() const { return ReadBytes(work / "out"); }
  std::string Err() const { return ReadBytes(work / "err"); }
  std::string Journal() const { return ReadBytes(work / "J"); }

  std::string run;
  fs::path work;  // the working directory; the program is in bin/
  fs::path exe;
  std::string name;  // the program's name, as its messages give it
};

TEST_F(TessarinExe, HelpAndVersionAnswerOnTheStreamsWithStatusZeroAndNoWindow) {
  struct Case {
    const char* option;
    std::string text;
  };
  const Case cases[] = {
      {"--help", HelpText(name)},
      {"-h", HelpText(name)},
      {"--version", VersionText()},
      {"-v", VersionText()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    EXPECT_EQ(Run({c.option}), 0);
    EXPECT_EQ(Out(), FromTheStart(c.text));
    EXPECT_EQ(Err(), "");
  }
}

// A pipe, as `tessarin --help | more` gives one.
TEST_F(TessarinExe, HelpGoesDownAPipe) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  PROCESS_INFORMATION process = StartWith({"--help"}, writeEnd, writeEnd);
  CloseHandle(writeEnd);
  std::string got;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) got.append(buffer, read);
  CloseHandle(readEnd);
  ASSERT_EQ(ExitOf(process, 30000), 0);
  EXPECT_EQ(got, FromTheStart(HelpText(name))) << "one mark, though both streams go down the pipe";
}

// The mark goes once, where the stream begins: not into a file appended
// to (as `tessarin --version >> log.txt` appends), and not before each line
// of a run that has more than one thing to say.
TEST_F(TessarinExe, TheMarkGoesOnceWhereTheStreamBegins) {
  WriteBytes(work / "log", "earlier\r\n");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE log = CreateFileW((work / "log").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  SetFilePointer(log, 0, nullptr, FILE_END);
  PROCESS_INFORMATION appending = StartWith({"--version"}, log, log);
  CloseHandle(log);
  EXPECT_EQ(ExitOf(appending, 30000), 0);
  EXPECT_EQ(ReadBytes(work / "log"), "earlier\r\n" + AsWritten(VersionText())) << "appended as it is";

  // A dry run whose report and JUnit report are held by another program,
  // sharing them with none: two complaints, one after the other.
  WriteBytes(work / "L", "1\r\n" + exe.string() + "\r\nA\r\n\r\n\r\nnothing-" + run + ".exe\r\n");
  std::vector<HANDLE> held;
  for (const char* file : {"R", "j.xml"}) {
    WriteBytes(work / file, "held");
    held.push_back(CreateFileW((work / file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(held.back(), INVALID_HANDLE_VALUE);
  }
  EXPECT_EQ(Run({"--list", "L", "--minutes", "0", "--delay", "0", "--start", "--dry-run", "--report", "R", "--junit",
                 "j.xml", "--quit-at-end"}),
            4);
  for (HANDLE h : held) CloseHandle(h);
  const std::string err = Err();
  EXPECT_EQ(err.rfind(kMark + name + ": ", 0), 0u) << err;
  EXPECT_EQ(err.find(kMark, 1), std::string::npos) << "one mark: " << err;
  EXPECT_NE(err.find("\r\n" + name + ": "), std::string::npos) << "a second line: " << err;
}

// Started from a console with no streams of its own, as cmd.exe starts a
// program of the window subsystem: the answers appear in that console, the
// Russian as it is. (Wine attaches every process to the console of the one
// that started it, so here this proves the console's wide output; the
// attaching itself is Windows' own.)
TEST_F(TessarinExe, WithoutStreamsOfItsOwnItAnswersInTheConsoleThatStartedIt) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(screen, INVALID_HANDLE_VALUE);
  for (const char* option : {"--version", "--help"}) {
    SCOPED_TRACE(option);
    std::wstring command = L"\"" + exe.wstring() + L"\" " + Wide(option);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, work.c_str(),
                               &startup, &process));
    EXPECT_EQ(ExitOf(process, 30000), 0);
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
  std::wstring shown(static_cast<std::size_t>(info.dwSize.X) * static_cast<std::size_t>(info.dwSize.Y), L' ');
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, shown.data(), static_cast<DWORD>(shown.size()), COORD{0, 0}, &read));
  CloseHandle(screen);
  FreeConsole();
  EXPECT_NE(shown.find(Wide(VersionText().substr(0, VersionText().size() - 1))), std::wstring::npos);
  const std::string help = HelpText(name);
  const std::wstring firstLine = Wide(help.substr(0, help.find('\n')));
  EXPECT_NE(shown.find(firstLine), std::wstring::npos) << "in Russian, as UTF-16";
}

// The shared parser's own message, the shared status.
TEST_F(TessarinExe, ABadOptionIsOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> lines = {
      {"--no-such-option"},
      {"--minutes", "x"},
      {"--delay", "26"},
      {"--list"},
      {"--journal", "same", "--report", "same"},
  };
  for (const auto& args : lines) {
    SCOPED_TRACE(args.front());
    std::vector<std::string> all{name};
    all.insert(all.end(), args.begin(), args.end());
    const CommandLine line = ParseCommandLine(all);
    ASSERT_EQ(line.action, CommandLine::Action::Error);
    EXPECT_EQ(Run(args), 2);
    EXPECT_EQ(Err(), FromTheStart(name + ": " + line.error + "; список параметров: " + name + " --help\n"));
    EXPECT_EQ(Out(), "");
  }
}

// The form as it comes up: its caption, its place and size with the frame,
// on top of other windows, with the program's icon; closing it ends the
// program with status 0, and nothing is written where it started.
TEST_F(TessarinExe, TheWindowComesUpOnTopInItsPlaceAndItsCloseEndsTheProgram) {
  auto program = Start({});
  HWND form = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (form = FormOf(program->Id())) != nullptr; }, 20000)) << Err();
  EXPECT_EQ(TextOf(form), L"Tessarin (версия для XP)");
  RECT r{};
  GetWindowRect(form, &r);
  EXPECT_EQ(r.left, 429);
  EXPECT_EQ(r.top, 531);
  EXPECT_EQ(r.right - r.left, 586);
  EXPECT_EQ(r.bottom - r.top, 198);
  EXPECT_NE(GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "on top of other windows";
  EXPECT_NE(GetMenu(form), nullptr);
  const std::string window = XWindowNamed("^Tessarin \\(");
  ASSERT_FALSE(window.empty()) << "the window is on the X server";
  EXPECT_NE(RunOnX("xprop -id " + window + " _NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);
  const std::string icon = RunOnX("xprop -id " + window + " _NET_WM_ICON | head -c 64");
  EXPECT_NE(icon.find("Icon (32 x 32)"), std::string::npos) << "the program's icon: " << icon;
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(program->WaitExit(15000), 0) << Err();
  EXPECT_EQ(Err(), "");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(work)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"bin", "err", "out"})) << "nothing written unasked";
}

TEST_F(TessarinExe, QuitWhenShownShowsTheWindowAndEndsWithStatusZero) {
  EXPECT_EQ(Run({"--quit-when-shown"}), 0) << Err();
  EXPECT_EQ(Err(), "");
}

// The multi-line edit of a window, where the program shows its texts.
HWND MemoOf(HWND form) {
  HWND found = nullptr;
  EnumChildWindows(
      form,
      [](HWND child, LPARAM l) -> BOOL {
        wchar_t type[32] = {};
        GetClassNameW(child, type, 32);
        if (_wcsicmp(type, L"Edit") == 0 && (GetWindowLongW(child, GWL_STYLE) & ES_MULTILINE)) {
          *reinterpret_cast<HWND*>(l) = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Every control of a window, for a failure's message.
std::string Children(HWND form) {
  std::string all;
  EnumChildWindows(
      form,
      [](HWND child, LPARAM l) -> BOOL {
        wchar_t type[32] = {};
        GetClassNameW(child, type, 32);
        *reinterpret_cast<std::string*>(l) += Narrow(type, CP_UTF8) + " [" + Narrow(TextOf(child).substr(0, 60), CP_UTF8) +
                                              "] " + (IsWindowVisible(child) ? "shown" : "hidden") + "\n";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  return all;
}

// The help is a file supplied beside the executable: started in a folder
// without it, the program finds it there.
TEST_F(TessarinExe, FindsItsHelpBesideTheExecutable) {
  fs::copy_file(fs::path(TESSARIN_DATA_DIR) / "help.txx", exe.parent_path() / "help.txx");
  auto program = Start({});
  HWND form = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (form = FormOf(program->Id())) != nullptr; }, 20000)) << Err();
  const std::string window = XWindowNamed("^Tessarin \\(");
  ASSERT_FALSE(window.empty());
  // "Помощь / Помощь" by its access keys, the pointer resting on the status
  // line, where nothing reacts.
  POINT rest{300, 140};
  ClientToScreen(form, &rest);
  RunOnX("xdotool windowfocus " + window + " mousemove " + std::to_string(rest.x) + " " + std::to_string(rest.y) +
         " sleep 0.3 key --delay 120 alt+Cyrillic_pe Cyrillic_pe");
  HWND memo = MemoOf(form);
  ASSERT_NE(memo, nullptr);
  const std::string helpText = ReadBytes(fs::path(TESSARIN_DATA_DIR) / "help.txx");
  const std::wstring firstLine = cp1251::ToWide(helpText.substr(0, helpText.find('\r')));
  std::wstring shown;
  EXPECT_TRUE(WaitFor([&] {
    shown = TextOf(memo);
    return shown.rfind(firstLine, 0) == 0;
  }, 10000)) << Children(form);
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(program->WaitExit(15000), 0) << Err();
  EXPECT_FALSE(fs::exists(work / "help.txx"));
}

// A user's Wine, fresh, with the fonts its system gives it: in a prefix of
// this test's own, which no test has readied (its faces are Wine's, and
// Liberation Sans stands in for Arial and Tahoma), the test above runs
// again, from a copy of this program under a name of this run's own: the
// help is shown, the program lives on and its close ends it.
TEST_F(TessarinExe, FindsItsHelpInAFreshPrefixWithTheFontsWineGivesIt) {
  std::string unixDir = RunOnX("mktemp -d /tmp/tessarin-fresh-XXXXXX");
  unixDir = unixDir.substr(0, unixDir.find('\n'));
  ASSERT_FALSE(unixDir.empty());
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::string copy = "app-win-tests-" + run + ".exe";
  fs::copy_file(self, fs::path("Z:" + unixDir) / copy);
  // Wine keeps its overrides from the programs it starts: given again, so
  // that the new prefix asks to install neither Mono nor Gecko.
  const std::string prefix = "WINEPREFIX=" + unixDir + "/prefix WINEDLLOVERRIDES=mscoree,mshtml=";
  const std::string out = RunOnX("cd " + unixDir + " && " + prefix + " wine ./" + copy +
                                     " --gtest_filter=TessarinExe.FindsItsHelpBesideTheExecutable 2>&1",
                                 240000);
  RunOnX(prefix + " wineserver -k; rm -rf " + unixDir);
  EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
}

// A list of one program, run by its command, its window killed by a name
// that matches nothing.
void WriteList(const fs::path& file, const std::string& command, const std::string& run) {
  WriteBytes(file, "1\r\n" + command + "\r\nA\r\n\r\n\r\nnothing-" + run + ".exe\r\n");
}

bool EveryLineEndsWithCrLf(const std::string& text) {
  if (text.find('\n') == std::string::npos) return false;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r') return false;
  }
  return true;
}

struct DryCase {
  const char* name;
  bool found;          // the command names a program that is there
  const char* report;  // where the report is to be saved
  long status;
  const char* complaint;  // what stderr says, or nothing
};

// A scripted dry run, as a CI job gives it: the journal has the start, the
// launch that would be made and the end; the report is saved in CP1251
// with CR LF, and the JUnit and HTML reports beside it; a launch that would
// fail is status 3, a report named in a folder not there status 2 before
// the run, a report that cannot be saved status 4, each with its line on
// stderr.
TEST_F(TessarinExe, AScriptedDryRunJournalsSavesItsReportsAndEndsWithItsStatus) {
  const DryCase cases[] = {
      {"a program that is there", true, "R", 0, nullptr},
      {"a program that is not", false, "R", 3, "» не удастся: "},
      {"a report in a missing folder", true, "missing\\R", 2,
       "параметр «--report missing\\R» называет файл в каталоге, которого нет"},
      {"a report that another program holds", true, "R", 4, "отчет не сохранен: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* file : {"J", "R", "j.xml", "h.html"}) fs::remove(work / file);
    WriteList(work / "L", c.found ? exe.string() : (work / "missing" / "nothing.exe").string(), run);
    // A file held open, sharing it with none, passes the check before the
    // run and fails as it is saved.
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.status == 4) {
      WriteBytes(work / c.report, "held");
      held = CreateFileW((work / c.report).wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(Run({"--list", "L", "--minutes", "0", "--delay", "0", "--start", "--dry-run", "--seed", "7",
                   "--journal", "J", "--report", c.report, "--junit", "j.xml", "--html", "h.html", "--quit-at-end"}),
              c.status)
        << Err();
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    if (c.status == 2) {
      EXPECT_NE(Err().find(AsWritten(c.complaint)), std::string::npos) << Err();
      EXPECT_FALSE(fs::exists(work / "J")) << "refused before the run";
      continue;
    }
    const std::string journal = Journal();
    for (const char* event : {"\"event\":\"start\"", "\"event\":\"launch\"", "\"event\":\"end\""}) {
      EXPECT_NE(journal.find(event), std::string::npos) << event << "\n" << journal;
    }
    EXPECT_NE(ReadBytes(work / "j.xml").find("<testsuite"), std::string::npos);
    EXPECT_NE(ReadBytes(work / "h.html").find("<svg"), std::string::npos);
    if (c.complaint) {
      EXPECT_NE(Err().find(AsWritten(c.complaint)), std::string::npos) << Err();
    } else {
      EXPECT_EQ(Err(), "");
    }
    if (c.status == 4) continue;
    const std::string report = ReadBytes(work / "R");
    EXPECT_FALSE(report.empty());
    EXPECT_TRUE(EveryLineEndsWithCrLf(report)) << report;
  }
  // The reports of the last good run, from its journal, without a window.
  EXPECT_EQ(Run({"--from-journal", "J", "--junit", "x.xml", "--html", "r.html"}), 0) << Err();
  EXPECT_NE(ReadBytes(work / "x.xml").find("<testsuite"), std::string::npos);
  EXPECT_NE(ReadBytes(work / "r.html").find("<svg"), std::string::npos);
  EXPECT_EQ(Run({"--from-journal", "no-such-journal", "--junit", "y.xml"}), 1);
  EXPECT_FALSE(fs::exists(work / "y.xml"));
}

// A console's Ctrl+C stops the run as "Остановка" does: the report is
// saved, the journal says so, and the status is 128 + 2 (SIGINT).
TEST_F(TessarinExe, TheConsolesCtrlCStopsTheRunWithItsStatus) {
  // A console of the test's own, which the program attaches to as it
  // starts.
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);  // the test lives on
  WriteList(work / "L", exe.string(), run);
  auto program = Start({"--list", "L", "--minutes", "5", "--delay", "25", "--start", "--dry-run", "--journal", "J",
                        "--report", "R", "--quit-at-end"});
  ASSERT_TRUE(WaitFor([&] { return Journal().find("\"event\":\"launch\"") != std::string::npos; }, 20000)) << Err();
  // To every process of the console: the test's own handler keeps it.
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
  EXPECT_EQ(program->WaitExit(20000), 128 + 2) << Err();
  const std::string journal = Journal();
  EXPECT_NE(journal.find("\"by\":\"signal\""), std::string::npos) << journal;
  EXPECT_NE(journal.find("\"signal\":2"), std::string::npos) << journal;
  EXPECT_FALSE(ReadBytes(work / "R").empty()) << "the report saved as the stop saves it";
}

// Where the system gives no window (under Wine: no X server to show it
// on), one line and status 1. Started from the X side, by Wine, without a
// DISPLAY.
TEST_F(TessarinExe, AWindowThatCannotBeMadeIsOneLineAndStatusOne) {
  const std::string out = RunOnX("env -u DISPLAY wine '" + exe.string() + "' 2>&1 >/dev/null; echo status=$?", 60000);
  EXPECT_NE(out.find("status=1\n"), std::string::npos) << out;
  const std::string head = AsWritten(name + ": нет окна: Windows не создаёт окно программы (");
  std::vector<std::string> lines;
  for (std::size_t at = out.find(name + ":"); at != std::string::npos; at = out.find(name + ":", at + 1)) {
    lines.push_back(out.substr(at, out.find('\n', at) + 1 - at));
  }
  ASSERT_EQ(lines.size(), 1u) << "one line: " << out;
  EXPECT_EQ(lines[0].rfind(head, 0), 0u) << out;
}

}  // namespace

namespace {

// The resources of the executable as Windows reads them: the icon drawn
// from data/tessarin.xpm pixel by pixel (colours, alpha and mask), the
// group that names it, and the version of the project.
TEST_F(TessarinExe, TheExecutableCarriesTheIconOfItsXpmAndItsVersion) {
  const auto picture = DecodeXpm(tessarin_xpm);
  ASSERT_TRUE(picture);
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
  ASSERT_EQ(SizeofResource(module, group), 6u + 14u) << "one icon in the group";
  EXPECT_EQ(dir[4] | dir[5] << 8, 1);
  EXPECT_EQ(dir[6], picture->width);
  EXPECT_EQ(dir[7], picture->height);
  const int id = dir[18] | dir[19] << 8;
  HRSRC icon = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
  ASSERT_NE(icon, nullptr);
  const auto* bits = static_cast<const BYTE*>(LockResource(LoadResource(module, icon)));
  const int w = picture->width, h = picture->height;
  const int maskRow = (w + 31) / 32 * 4;
  ASSERT_EQ(SizeofResource(module, icon), static_cast<DWORD>(40 + w * h * 4 + maskRow * h));
  BITMAPINFOHEADER header{};
  std::memcpy(&header, bits, sizeof header);
  EXPECT_EQ(header.biWidth, w);
  EXPECT_EQ(header.biHeight, 2 * h) << "the colours and the mask";
  EXPECT_EQ(header.biBitCount, 32);
  int wrong = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t want = picture->argb[static_cast<std::size_t>(y * w + x)];
      const BYTE* p = bits + 40 + ((h - 1 - y) * w + x) * 4;  // rows from the bottom up
      const std::uint32_t got = static_cast<std::uint32_t>(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
      const bool clear = (bits[40 + w * h * 4 + (h - 1 - y) * maskRow + x / 8] >> (7 - x % 8)) & 1;
      const bool wantClear = (want >> 24) == 0;
      if ((wantClear ? (got >> 24) != 0 : got != want) || clear != wantClear) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels unlike the picture";
  FreeLibrary(module);

  DWORD ignored = 0;
  std::vector<BYTE> version(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
  ASSERT_FALSE(version.empty());
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), TESSARIN_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), TESSARIN_VERSION_MINOR);
  wchar_t* text = nullptr;
  ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\041904E3\\ProductVersion",
                             reinterpret_cast<void**>(&text), &size));
  EXPECT_EQ(std::wstring(text), Wide(TESSARIN_VERSION));
  EXPECT_EQ(VersionText(), "Tessarin " + std::string(TESSARIN_VERSION) + "\n") << "the same version";
}

}  // namespace
