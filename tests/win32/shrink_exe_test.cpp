// tessarin.exe's shrink under Wine, the twin of the Linux one: a journal a
// real run wrote of a program that crashes after Q, W and E shrunk to
// those three keys, each try a child process of the same tessarin.exe,
// and its shortest reproduction crashing again under --replay; a program
// that crashes at random reported as what came again and never as what
// did not, with status 3 where it never came again. Each run uses copies
// of the program and the fixtures under names of this test run's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "main/reports/journal_reader.h"
#include "platform/text/cp1251.h"
#include "started_program.h"
#include "win_processes.h"

namespace {

namespace fs = std::filesystem;

constexpr DWORD kShrinkMs = 25 * 60 * 1000;

class ShrinkExe : public testing::Test {
 protected:
  ShrinkExe() {
    fs::create_directories(work);
    fs::copy_file(TESSARIN_EXE, work / exe, fs::copy_options::overwrite_existing);
  }
  ~ShrinkExe() override {
    for (const auto& name : {qwe, luck}) {
      for (const DWORD id : ProcessesNamed(name)) EndProcess(id);
    }
    for (const wchar_t* name : {L"WINLUCK_ONE_IN", L"WINLUCK_LOG", L"WINLUCK_AFTER_MS"}) SetEnvironmentVariableW(name, nullptr);
    std::error_code ignored;
    for (int i = 0; i < 20 && fs::exists(work); ++i) {
      fs::remove_all(work, ignored);
      if (fs::exists(work)) Sleep(250);
    }
  }

  Ended Run(const std::vector<std::string>& arguments, DWORD timeoutMs) {
    std::wstring line = L"\"" + (work / exe).wstring() + L"\"";
    for (const auto& a : arguments) line += L" \"" + fs::path(cp1251::FromUtf8(a)).wstring() + L"\"";
    return FinishProgram(StartProgram(line, work, work / "err.txt", GetStdHandle(STD_INPUT_HANDLE)), work / "err.txt",
                         timeoutMs);
  }
  void WriteList(const std::string& program) {
    WriteBytes(work / "L.sps", "1\r\n" + (work / program).string() + "\r\nQWERTYUIOP\r\n\r\n\r\n" + program + "\r\n");
  }
  static std::vector<JournalEvent> Events(const fs::path& journal, const std::string& name) {
    std::vector<JournalEvent> events;
    const std::string text = ReadBytes(journal);
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
      std::string why;
      auto event = ParseJournalLine(std::string_view(text).substr(from, end - from), why);
      if (event && event->Name() == name) events.push_back(std::move(*event));
    }
    return events;
  }
  static std::string KeysOf(const fs::path& journal) {
    std::string keys;
    for (const auto& k : Events(journal, "key")) keys += (keys.empty() ? "" : " ") + *k.Text("name");
    return keys;
  }
  // The tries that failed the same way, and every verdict resting on K of them.
  int SameTries(int k) {
    int same = 0;
    for (const auto& c : Events(work / "search.jsonl", "candidate")) {
      int these = 0;
      for (const auto n : *c.Integers("same")) these += static_cast<int>(n);
      if (*c.Text("verdict") == "reproduced") EXPECT_GE(these, k);
      same += these;
    }
    return same;
  }

  static inline int counter_ = 0;
  const std::string run = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter_++);
  const fs::path work = fs::temp_directory_path() / ("tessarin-shrink-" + run);
  const std::string exe = "tessarin-shrink-" + run + ".exe";
  const std::string qwe = "wqwe-shrink-" + run + ".exe";
  const std::string luck = "wluck-shrink-" + run + ".exe";
};

TEST_F(ShrinkExe, ACrashAfterQWEShrinksToThoseThreeKeysUnderWine) {
  fs::copy_file(WIN_QWE_EXE, work / qwe, fs::copy_options::overwrite_existing);
  WriteList(qwe);
  const Ended recorded = Run({"--list", "L.sps", "--minutes", "1", "--delay", "0", "--start", "--seed", "14",
                              "--journal", "run.jsonl", "--stop-after-failures", "1", "--quit-at-end"},
                             120000);
  ASSERT_EQ(recorded.status, 3u) << recorded.err;
  const auto crashes = Events(work / "run.jsonl", "exit");
  ASSERT_FALSE(crashes.empty());
  EXPECT_EQ(crashes.front().Integer("code"), 3221225477LL) << "an access violation";

  const Ended shrunk = Run({"--shrink", "run.jsonl", "--journal", "search.jsonl"}, kShrinkMs);
  ASSERT_EQ(shrunk.status, 0u) << shrunk.err;
  EXPECT_NE(shrunk.err.find("сбой воспроизводится 3 клавишами из "), std::string::npos) << shrunk.err;
  // One line, the keys at its end (a text file on Windows ends its lines with CR LF).
  const std::size_t keys = shrunk.err.find(": Q W E");
  ASSERT_NE(keys, std::string::npos) << shrunk.err;
  EXPECT_EQ(shrunk.err.substr(keys + 7).find_first_not_of("\r\n"), std::string::npos) << shrunk.err;
  EXPECT_EQ(KeysOf(work / "run.shrunk.jsonl"), "Q W E");
  SameTries(2);
  const auto result = Events(work / "search.jsonl", "result");
  ASSERT_EQ(result.size(), 1u);
  std::cout << "shrink under Wine: " << result[0].Integer("replays").value_or(0) << " replays, "
            << result[0].Integer("of").value_or(0) << " keys of the life to 3\n";

  const Ended again = Run({"--replay", "run.shrunk.jsonl", "--journal", "again.jsonl"}, 120000);
  EXPECT_EQ(again.status, 3u) << again.err;
  const auto exits = Events(work / "again.jsonl", "exit");
  ASSERT_FALSE(exits.empty());
  EXPECT_EQ(exits.front().Integer("code"), 3221225477LL);
  EXPECT_EQ(KeysOf(work / "again.jsonl"), "Q W E");
}

TEST_F(ShrinkExe, ARandomCrashIsNeverReportedAsAReproductionThatDidNotHappen) {
  fs::copy_file(WIN_LUCK_EXE, work / luck, fs::copy_options::overwrite_existing);
  WriteList(luck);
  SetEnvironmentVariableW(L"WINLUCK_ONE_IN", L"1");
  SetEnvironmentVariableW(L"WINLUCK_AFTER_MS", L"1500");
  const Ended recorded = Run({"--list", "L.sps", "--minutes", "1", "--delay", "0", "--start", "--journal", "run.jsonl",
                              "--stop-after-failures", "1", "--quit-at-end"},
                             120000);
  ASSERT_EQ(recorded.status, 3u) << recorded.err;

  for (const wchar_t* oneIn : {L"1000000", L"3"}) {
    SetEnvironmentVariableW(L"WINLUCK_ONE_IN", oneIn);
    SetEnvironmentVariableW(L"WINLUCK_LOG", (work / "luck.log").wstring().c_str());
    fs::remove(work / "luck.log");
    fs::remove(work / "run.shrunk.jsonl");
    const Ended shrunk = Run({"--shrink", "run.jsonl", "--journal", "search.jsonl"}, kShrinkMs);
    const std::string log = ReadBytes(work / "luck.log");
    int crashed = 0;
    for (std::size_t at = log.find("crash"); at != std::string::npos; at = log.find("crash", at + 1)) ++crashed;
    EXPECT_LE(SameTries(2), crashed) << "each try that failed the same way truly crashed";
    if (std::wstring(oneIn) == L"1000000") {
      EXPECT_EQ(shrunk.status, 3u) << shrunk.err;
      EXPECT_EQ(crashed, 0);
    }
    if (shrunk.status == 3) {
      EXPECT_NE(shrunk.err.find("не воспроизводится"), std::string::npos) << shrunk.err;
      EXPECT_FALSE(fs::exists(work / "run.shrunk.jsonl"));
    } else {
      EXPECT_EQ(shrunk.status, 0u) << shrunk.err;
      EXPECT_NE(shrunk.err.find("сбой воспроизводится "), std::string::npos) << shrunk.err;
    }
  }
}

}  // namespace
