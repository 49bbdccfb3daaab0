// tessarin.exe run by a script under Wine, as a CI job runs it: a whole run
// of a real program with its journal and report, a program that crashes
// while the system's crash debugger is on, and the exit status of each way
// a run can go wrong (two options naming one file, a report named in a
// folder not there or by a name Windows refuses, a launch that fails, a
// report that cannot be written). Each run uses copies of the program and
// of the fixtures under names of this test run's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "main/reports/journal_reader.h"
#include "platform/text/cp1251.h"
#include "started_program.h"
#include "wait_for.h"
#include "wic_read.h"
#include "win_processes.h"

namespace {

namespace fs = std::filesystem;

class ScriptedExe : public testing::Test {
 protected:
  ScriptedExe() {
    fs::create_directories(work);
    fs::copy_file(TESSARIN_EXE, work / exe, fs::copy_options::overwrite_existing);
    fs::copy_file(WIN_KEYLOG_EXE, work / keylog, fs::copy_options::overwrite_existing);
    SetEnvironmentVariableW(L"WINKEYLOG_FILE", (work / "keys.log").wstring().c_str());
    SetEnvironmentVariableW(L"WINKEYLOG_SIZE", L"400x300");
  }
  ~ScriptedExe() override {
    // What the runs launched ends with the test, and so does the debugger
    // of a crash.
    for (const DWORD id : crashedPids) {
      for (const DWORD debugger : ProcessesNamed("winedbg.exe", id)) EndProcess(debugger);
    }
    for (const auto& name : {keylog, crasher, grower, hanger}) {
      for (const DWORD id : ProcessesNamed(name)) EndProcess(id);
    }
    std::error_code ignored;
    for (int i = 0; i < 20 && fs::exists(work); ++i) {
      fs::remove_all(work, ignored);
      if (fs::exists(work)) Sleep(250);
    }
  }

  // The program started in the work folder with the arguments; its
  // process, or none when it could not be started.
  HANDLE Start(const std::vector<std::string>& arguments) {
    std::wstring line = L"\"" + (work / exe).wstring() + L"\"";
    for (const auto& a : arguments) line += L" \"" + fs::path(cp1251::FromUtf8(a)).wstring() + L"\"";
    return StartProgram(line, work, work / "err.txt", GetStdHandle(STD_INPUT_HANDLE));
  }
  // Waits for the program started to end.
  Ended Finish(HANDLE process, DWORD timeoutMs = 30000) { return FinishProgram(process, work / "err.txt", timeoutMs); }
  // The program run in the work folder with the arguments, until it ends.
  Ended Run(const std::vector<std::string>& arguments, DWORD timeoutMs = 30000) {
    return Finish(Start(arguments), timeoutMs);
  }
  // The journal's events of the name given.
  std::vector<JournalEvent> Events(const std::string& name) {
    std::vector<JournalEvent> events;
    const std::string journal = ReadBytes(work / "J.jsonl");
    std::size_t from = 0;
    for (std::size_t end; (end = journal.find('\n', from)) != std::string::npos; from = end + 1) {
      std::string why;
      auto event = ParseJournalLine(std::string_view(journal).substr(from, end - from), why);
      if (event && event->Name() == name) events.push_back(std::move(*event));
    }
    return events;
  }
  // A list of one program: the key-logging fixture, or a command given.
  void WriteList(const std::string& command, const std::string& image) {
    WriteBytes(work / "L.sps", "1\r\n" + command + "\r\n123\r\n\r\n\r\n" + image + "\r\n");
  }
  std::string KeylogCommand() const { return (work / keylog).string(); }

  static inline int counter_ = 0;
  const std::string run = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter_++);
  const fs::path work = fs::temp_directory_path() / ("tessarin-script-" + run);
  const std::string exe = "tessarin-script-" + run + ".exe";
  const std::string keylog = "wkl-script-" + run + ".exe";
  const std::string crasher = "wcr-script-" + run + ".exe";
  const std::string grower = "wgr-script-" + run + ".exe";
  const std::string hanger = "whg-script-" + run + ".exe";
  std::vector<DWORD> crashedPids;  // the processes of the crashing fixture the runs launched
};

// The window of the program's process, of the form's class.
HWND FormOf(DWORD processId) {
  struct Search {
    DWORD id;
    HWND found;
  } search{processId, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        wchar_t type[64] = {};
        GetClassNameW(hwnd, type, 64);
        if (owner == s->id && std::wstring(type) == L"TessarinForm") {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST_F(ScriptedExe, AWholeRunJournalsSavesItsReportKillsItsProgramAndEndsWithStatusZero) {
  WriteList(KeylogCommand(), keylog);
  const Ended ended = Run({"--list", "L.sps", "--minutes", "0", "--delay", "0", "--start", "--journal", "J.jsonl",
                           "--report", "R.txt", "--quit-at-end"});
  EXPECT_EQ(ended.status, 0u) << ended.err;
  EXPECT_EQ(ended.err, "");
  EXPECT_EQ(LiveProcessesNamed(keylog), 0) << "the window's close killed the program by its name";

  const std::vector<std::string> report = CrLfLines(cp1251::ToUtf8(ReadBytes(work / "R.txt")));
  ASSERT_EQ(report.size(), 3u) << "code page 1251, CR LF";
  EXPECT_EQ(report[0].rfind("Старт ", 0), 0u) << report[0];
  EXPECT_EQ(report[1].rfind("Запуск " + KeylogCommand() + " ", 0), 0u) << report[1];
  EXPECT_EQ(report[2].rfind("Окончание работы ", 0), 0u) << report[2];

  const std::string journal = ReadBytes(work / "J.jsonl");
  for (const char* event : {R"("event":"start")", R"("event":"launch")", R"("event":"end")"}) {
    EXPECT_NE(journal.find(event), std::string::npos) << event << " in " << journal;
  }
  EXPECT_EQ(journal.find(R"("failed":true)"), std::string::npos) << journal;
  // The host as Windows names it, and the label of the host and the seed.
  const std::vector<JournalEvent> starts = Events("start");
  ASSERT_EQ(starts.size(), 1u);
  const std::string* host = starts[0].Text("host");
  const std::string* label = starts[0].Text("label");
  ASSERT_TRUE(host && label) << journal;
  EXPECT_FALSE(host->empty());
  EXPECT_EQ(*label, *host + "-seed" + std::to_string(starts[0].Integer("seed").value_or(-1)));
}

// A program that crashes while the system's crash debugger is on (the
// test prefix's winedbg, which Wine starts whatever the error mode): the
// debugger holds it, its box is closed, and the run journals the crash
// soon after, long before its life is over, with the code of its
// exception in hexadecimal and by its name; the debugger is gone, and the
// reports say what the code means.
TEST_F(ScriptedExe, ACrashTheSystemsDebuggerHoldsIsJournaledSoonWithItsStatus) {
  fs::copy_file(WIN_CRASH_EXE, work / crasher, fs::copy_options::overwrite_existing);
  SetEnvironmentVariableW(L"WINCRASH_KIND", L"access");
  WriteList((work / crasher).string(), crasher);
  HANDLE program = Start({"--list", "L.sps", "--minutes", "1", "--delay", "0", "--start", "--journal", "J.jsonl",
                          "--junit", "X.xml", "--html", "H.html", "--quit-at-end"});
  ASSERT_NE(program, nullptr);
  const bool journaled = WaitFor([&] { return !Events("exit").empty(); }, 30000);
  for (const auto& launch : Events("launch")) crashedPids.push_back(static_cast<DWORD>(launch.Integer("pid").value_or(0)));
  // Closing the window stops the run as the window's close does.
  if (HWND form = FormOf(GetProcessId(program))) PostMessageW(form, WM_CLOSE, 0, 0);
  const Ended ended = Finish(program);
  ASSERT_TRUE(journaled) << "the crash is journaled while the run goes on";
  EXPECT_EQ(ended.status, 3u) << ended.err;
  EXPECT_EQ(ended.err, "");

  const auto launches = Events("launch");
  const auto exits = Events("exit");
  ASSERT_EQ(launches.size(), 1u);
  ASSERT_EQ(exits.size(), 1u) << "its one life";
  const JournalEvent& exit = exits[0];
  EXPECT_EQ(exit.Flag("crash"), true);
  EXPECT_EQ(exit.Integer("code"), 3221225477LL) << "a non-negative code";
  EXPECT_EQ(*exit.Text("status"), "0xC0000005");
  EXPECT_EQ(*exit.Text("status_name"), "STATUS_ACCESS_VIOLATION");
  EXPECT_EQ(exit.Text("after"), nullptr) << "it ended by itself, not by the run's stop";
  EXPECT_EQ(exit.Integer("pid"), launches[0].Integer("pid"));
  EXPECT_LT(*exit.Integer("tick") - *launches[0].Integer("tick"), 100) << "before the shortest life (100 ticks) is over";
  EXPECT_TRUE(Events("close").empty() || *Events("close")[0].Integer("tick") >= *exit.Integer("tick"))
      << "journaled before the run stopped its life";

  for (const DWORD id : crashedPids) {
    EXPECT_TRUE(WaitFor([&] { return ProcessesNamed("winedbg.exe", id).empty(); }, 10000))
        << "the debugger that held it is gone";
  }
  EXPECT_EQ(LiveProcessesNamed(crasher), 0);
  const std::string text = "код выхода 0xC0000005 (нарушение доступа)";
  const std::string junit = ReadBytes(work / "X.xml");
  EXPECT_NE(junit.find("<failure message=\"" + text + "\" type=\"crash\">"), std::string::npos) << junit;
  EXPECT_NE(ReadBytes(work / "H.html").find(text), std::string::npos);
}

// The keys a log of the key-logging fixture holds, in order.
std::vector<std::string> LoggedKeys(const fs::path& log) {
  std::vector<std::string> keys;
  for (const std::string& line : CrLfLines(ReadBytes(log))) {
    if (line.rfind("key ", 0) == 0) keys.push_back(line);
  }
  return keys;
}

// A real run whose window is closed after some keys, then --replay of its
// journal: the program gets the same keys in the same order, and the
// replay ends at the tick the run was stopped at. The pause after the
// launch lets its window take the keyboard before the first key, in both.
TEST_F(ScriptedExe, AReplayOfARunsJournalGivesTheProgramTheSameKeysInTheSameOrder) {
  WriteList(KeylogCommand(), keylog);
  SetEnvironmentVariableW(L"WINKEYLOG_FILE", (work / "real.log").wstring().c_str());
  HANDLE program = Start({"--list", "L.sps", "--minutes", "1", "--delay", "2", "--start", "--journal", "J.jsonl",
                          "--quit-at-end"});
  ASSERT_NE(program, nullptr);
  const bool typed = WaitFor([&] { return Events("key").size() >= 40; }, 30000);
  if (HWND form = FormOf(GetProcessId(program))) PostMessageW(form, WM_CLOSE, 0, 0);
  const Ended ended = Finish(program);
  ASSERT_TRUE(typed) << ReadBytes(work / "J.jsonl");
  ASSERT_EQ(ended.status, 0u) << ended.err;
  const std::vector<std::string> real = LoggedKeys(work / "real.log");
  ASSERT_GE(real.size(), 30u) << "the program got the keys";
  const auto stops = Events("stop");
  ASSERT_EQ(stops.size(), 1u);

  SetEnvironmentVariableW(L"WINKEYLOG_FILE", (work / "replay.log").wstring().c_str());
  fs::rename(work / "J.jsonl", work / "real.jsonl");
  const Ended replayed = Run({"--replay", "real.jsonl", "--journal", "J.jsonl", "--junit", "X.xml"}, 60000);
  EXPECT_EQ(replayed.status, 0u) << replayed.err;
  EXPECT_EQ(replayed.err, "");
  EXPECT_EQ(LoggedKeys(work / "replay.log"), real);
  const auto ends = Events("end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].Integer("tick"), stops[0].Integer("tick")) << "the replay ends where the run was stopped";
  EXPECT_EQ(*Events("start").at(0).Text("replay"), "real.jsonl");
  EXPECT_TRUE(fs::is_regular_file(work / "X.xml"));
  EXPECT_EQ(LiveProcessesNamed(keylog), 0);
}

// Whether the program runs under Wine, which says so through ntdll.
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A program that grows its memory at a known rate and makes GDI objects and
// handles: the samples show its working set's growth within 10 %, --limit
// rss makes it a failure with status 3. Under Wine the figures Wine 8 does
// not give are not known, never 0: its GetGuiResources fails with
// ERROR_CALL_NOT_IMPLEMENTED and its GetProcessHandleCount says 0, so a
// gdi or handles limit passes never there; on Windows both pass.
TEST_F(ScriptedExe, AGrowingProgramIsSampledAndItsMemoryLimitFailsTheRun) {
  fs::copy_file(WIN_GROWER_EXE, work / grower, fs::copy_options::overwrite_existing);
  SetEnvironmentVariableW(L"WINGROWER_KIB_PER_S", L"4096");
  SetEnvironmentVariableW(L"WINGROWER_GDI_PER_S", L"20");
  SetEnvironmentVariableW(L"WINGROWER_HANDLES_PER_S", L"20");
  WriteList((work / grower).string(), grower);
  HANDLE program = Start({"--list", "L.sps", "--minutes", "1", "--delay", "0", "--start", "--journal", "J.jsonl",
                          "--junit", "X.xml", "--html", "H.html", "--limit", "rss=40M,gdi=10,handles=10",
                          "--quit-at-end"});
  ASSERT_NE(program, nullptr);
  const bool sampled = WaitFor([&] { return Events("sample").size() >= 10 && !Events("limit").empty(); }, 40000);
  if (HWND form = FormOf(GetProcessId(program))) PostMessageW(form, WM_CLOSE, 0, 0);
  const Ended ended = Finish(program);
  SetEnvironmentVariableW(L"WINGROWER_KIB_PER_S", nullptr);
  SetEnvironmentVariableW(L"WINGROWER_GDI_PER_S", nullptr);
  SetEnvironmentVariableW(L"WINGROWER_HANDLES_PER_S", nullptr);
  ASSERT_TRUE(sampled) << ReadBytes(work / "J.jsonl");
  EXPECT_EQ(ended.status, 3u) << ended.err;

  const auto launches = Events("launch");
  ASSERT_EQ(launches.size(), 1u);
  std::vector<std::pair<std::int64_t, std::vector<std::optional<std::int64_t>>>> rows;
  for (const auto& e : Events("sample")) {
    ASSERT_TRUE(e.Rows("slots")) << "rows of numbers and nulls";
    ASSERT_EQ(e.Rows("slots")->size(), 1u);
    rows.emplace_back(*e.Integer("ms"), e.Rows("slots")->at(0));
  }
  for (const auto& [ms, row] : rows) {
    ASSERT_EQ(row.size(), 11u);
    EXPECT_EQ(row[1], launches[0].Integer("result"));
    EXPECT_EQ(row[2], 1) << "the grower, which starts no child";
    EXPECT_TRUE(row[6].has_value()) << "its CPU time";
    EXPECT_GE(row[7].value_or(0), 1) << "its threads";
    if (UnderWine()) {
      EXPECT_FALSE(row[8].has_value()) << "Wine 8 counts no handles";
      EXPECT_FALSE(row[9].has_value() || row[10].has_value()) << "Wine 8's GetGuiResources is not implemented";
    } else {
      EXPECT_TRUE(row[8].has_value() && row[9].has_value() && row[10].has_value());
    }
  }
  ASSERT_GE(rows.size(), 10u);
  const auto& first = rows.at(2);
  const auto& last = rows.back();
  const double rate = static_cast<double>(*last.second[3] - *first.second[3]) * 1000.0 /
                      static_cast<double>(last.first - first.first);
  EXPECT_NEAR(rate, 4096, 409.6) << "the working set's growth, KiB a second";

  std::map<std::string, std::int64_t> limits;
  for (const auto& l : Events("limit")) limits[*l.Text("kind")] = *l.Integer("value");
  if (UnderWine()) {
    EXPECT_EQ(limits.size(), 1u) << "only the memory's: the GDI objects and handles are not known";
  } else {
    EXPECT_EQ(limits.size(), 3u);
    EXPECT_GT(limits["gdi"], 10);
    EXPECT_GT(limits["handles"], 10);
  }
  EXPECT_GT(limits["rss"], 40960);
  const std::string junit = ReadBytes(work / "X.xml");
  EXPECT_NE(junit.find("<failure message=\"превысила предел памяти: "), std::string::npos) << junit;
  EXPECT_NE(junit.find("type=\"limit\">"), std::string::npos);
  EXPECT_NE(junit.find("<property name=\"peak_rss_kib\""), std::string::npos);
  EXPECT_EQ(junit.find("<property name=\"peak_gdi\"") == std::string::npos, UnderWine());
  const std::string html = ReadBytes(work / "H.html");
  EXPECT_NE(html.find("<g class=\"use\""), std::string::npos);
  EXPECT_NE(html.find("<path class=\"limit\""), std::string::npos);
}

// A window that stops pumping its messages at a key is a hang, found by
// WM_NULL with SMTO_ABORTIFHUNG, pictured from the screen (it would never
// draw itself), and its answer after the sleep ends it.
TEST_F(ScriptedExe, AWindowThatStopsPumpingIsAHangAndItsAnswerIsJournaled) {
  fs::copy_file(WIN_HANG_EXE, work / hanger, fs::copy_options::overwrite_existing);
  SetEnvironmentVariableW(L"WINHANG_FOR_MS", L"5000");
  WriteList((work / hanger).string(), hanger);
  HANDLE program = Start({"--list", "L.sps", "--minutes", "1", "--delay", "0", "--start", "--journal", "J.jsonl",
                          "--junit", "X.xml", "--html", "H.html", "--hang-after", "2", "--artifacts", "A",
                          "--quit-at-end"});
  ASSERT_NE(program, nullptr);
  const bool answered = WaitFor([&] { return !Events("answered").empty(); }, 30000);
  if (HWND form = FormOf(GetProcessId(program))) PostMessageW(form, WM_CLOSE, 0, 0);
  const Ended ended = Finish(program);
  SetEnvironmentVariableW(L"WINHANG_FOR_MS", nullptr);
  ASSERT_TRUE(answered) << ReadBytes(work / "J.jsonl");
  EXPECT_EQ(ended.status, 3u) << ended.err;
  const auto watch = Events("watch");
  ASSERT_EQ(watch.size(), 1u);
  EXPECT_EQ(*watch[0].Text("answers"), "watched");
  const auto hangs = Events("hang");
  ASSERT_EQ(hangs.size(), 1u);
  const std::int64_t found = *hangs[0].Integer("ms") - *hangs[0].Integer("since");
  EXPECT_GE(found, 2000);
  EXPECT_LE(found, 3000 + 500) << "within --hang-after and a second";
  EXPECT_GE(*Events("answered")[0].Integer("lasted_ms"), 3500) << "about the 5 s it slept";
  const auto pictures = Events("picture");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(*pictures[0].Text("why"), "hang");
  ASSERT_NE(pictures[0].Text("file"), nullptr) << (pictures[0].Text("error") ? *pictures[0].Text("error") : "");
  const std::string file = *pictures[0].Text("file");
  const WicDecoded png = DecodeWithWic(ReadBytes(file));
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.width, 300u) << "the hung window's own size";
  EXPECT_EQ(png.height, 200u);
  EXPECT_LE(*pictures[0].Integer("ms") - *hangs[0].Integer("ms"), 1000) << "taken at the tick after the hang";
  const std::string junit = ReadBytes(work / "X.xml");
  EXPECT_NE(junit.find("type=\"hang\">"), std::string::npos) << junit;
  EXPECT_NE(junit.find("[[ATTACHMENT|" + file + "]]"), std::string::npos) << junit;
  const std::string html = ReadBytes(work / "H.html");
  EXPECT_NE(html.find("<rect class=\"hang\""), std::string::npos);
  EXPECT_NE(html.find("alt=\"окно при зависании\""), std::string::npos);
}

// With --artifacts, the crash's picture is of the screen as the crash was
// seen, the debugger's box on it: a PNG of the screen's size that WIC reads,
// named in the journal, inlined in the HTML and linked from the JUnit
// failure's case.
TEST_F(ScriptedExe, ACrashLeavesAPictureOfTheScreenThatTheReportsShowAndLink) {
  fs::copy_file(WIN_CRASH_EXE, work / crasher, fs::copy_options::overwrite_existing);
  SetEnvironmentVariableW(L"WINCRASH_KIND", L"access");
  WriteList((work / crasher).string(), crasher);
  HANDLE program = Start({"--list", "L.sps", "--minutes", "1", "--delay", "0", "--start", "--journal", "J.jsonl",
                          "--junit", "X.xml", "--html", "H.html", "--artifacts", "A", "--quit-at-end"});
  ASSERT_NE(program, nullptr);
  const bool pictured = WaitFor([&] { return !Events("picture").empty(); }, 30000);
  for (const auto& launch : Events("launch")) crashedPids.push_back(static_cast<DWORD>(launch.Integer("pid").value_or(0)));
  if (HWND form = FormOf(GetProcessId(program))) PostMessageW(form, WM_CLOSE, 0, 0);
  const Ended ended = Finish(program);
  ASSERT_TRUE(pictured) << "the crash's picture is journaled";
  EXPECT_EQ(ended.status, 3u) << ended.err;

  const auto pictures = Events("picture");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(*pictures[0].Text("why"), "crash");
  EXPECT_EQ(pictures[0].Integer("slot"), 1);
  ASSERT_NE(pictures[0].Text("file"), nullptr) << (pictures[0].Text("error") ? *pictures[0].Text("error") : "");
  const std::string file = *pictures[0].Text("file");
  EXPECT_EQ(fs::path(file).parent_path(), work / "A");
  const WicDecoded png = DecodeWithWic(ReadBytes(file));
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(static_cast<int>(png.width), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(static_cast<int>(png.height), GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(pictures[0].Integer("width"), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(Events("launch").at(0).Text("output"), nullptr) << "Windows keeps no output of a launch here";

  const std::string junit = ReadBytes(work / "X.xml");
  EXPECT_NE(junit.find("<system-out>[[ATTACHMENT|" + file + "]]"), std::string::npos) << junit;
  EXPECT_NE(ReadBytes(work / "H.html").find("<img src=\"data:image/png;base64,"), std::string::npos);
}

// How a scripted run tells its script what went wrong.
struct StatusCase {
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  bool listOfKeylog;  // else a command that names no file
  std::vector<std::string> arguments;
  DWORD status;
  const char* journalHas;   // nullptr: no journal asked for, or none to be written
  bool reportHeld = false;  // another program holds R.txt open, sharing it with none
};

class ScriptedExeStatus : public ScriptedExe, public testing::WithParamInterface<StatusCase> {};

TEST_P(ScriptedExeStatus, IsTheStatusOfWhatWentWrong) {
  if (GetParam().listOfKeylog) {
    WriteList(KeylogCommand(), keylog);
  } else {
    WriteList("missing-" + run + ".exe", "missing-" + run + ".exe");
  }
  std::vector<std::string> arguments{"--list", "L.sps", "--minutes", "0", "--delay", "0", "--start", "--quit-at-end"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  // A file held so passes the check before the run, and fails as it is saved.
  HANDLE held = INVALID_HANDLE_VALUE;
  if (GetParam().reportHeld) {
    WriteBytes(work / "R.txt", "held");
    held = CreateFileW((work / "R.txt").wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
  }
  const Ended ended = Run(arguments);
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  EXPECT_EQ(ended.status, GetParam().status) << ended.err;
  EXPECT_NE(ended.err, "") << "a line on stderr says why";
  EXPECT_EQ(ended.err.find('\n'), ended.err.size() - 1) << "one line: " << ended.err;
  EXPECT_EQ(LiveProcessesNamed(keylog), 0);
  if (GetParam().journalHas) {
    const std::string journal = ReadBytes(work / "J.jsonl");
    EXPECT_NE(journal.find(GetParam().journalHas), std::string::npos) << journal;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedExeStatus,
    testing::Values(
        StatusCase{"TwoOptionsNameOneFile", true, {"--journal", "J.jsonl", "--report", "j.JSONL"}, 2, nullptr},
        StatusCase{"ALaunchFails", false, {"--journal", "J.jsonl"}, 3, R"("failed":true)"},
        StatusCase{"TheReportIsInAFolderNotThere", true, {"--journal", "J.jsonl", "--report", "no-folder/R.txt"}, 2,
                   nullptr},
        StatusCase{"TheReportHasANameWindowsRefuses", true, {"--report", "R<1>.txt"}, 2, nullptr},
        StatusCase{"TheReportCannotBeWritten", true, {"--journal", "J.jsonl", "--report", "R.txt"}, 4,
                   R"("event":"end")", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
