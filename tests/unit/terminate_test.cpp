#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fake_desktop.h"
#include "main/desktop/terminate_by_image_name.h"
#include "platform/text/cp1251.h"

namespace {

using desktop::FakeDesktop;
using desktop::ProcessEntry;

struct KillCase {
  friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::uint32_t platform;
  std::vector<ProcessEntry> table;
  std::string imageName;
  std::vector<std::uint32_t> killed;  // the processes gone afterwards
};

class TerminateByImageNameTest : public testing::TestWithParam<KillCase> {};

TEST_P(TerminateByImageNameTest, KillsWhatTheRulesChoose) {
  FakeDesktop desk;
  desk.platformId = GetParam().platform;
  desk.processes = GetParam().table;
  TerminateByImageName(desk, GetParam().imageName);
  std::vector<std::uint32_t> gone;
  for (const auto& p : GetParam().table) {
    if (std::none_of(desk.processes.begin(), desk.processes.end(),
                     [&](const ProcessEntry& q) { return q.processId == p.processId; }))
      gone.push_back(p.processId);
  }
  EXPECT_EQ(gone, GetParam().killed);
  EXPECT_EQ(desk.OpenHandles(), 0u) << "every handle is closed";
}

const std::vector<ProcessEntry> kDesk = {
    {4, "System"}, {10, "NOTEPAD.EXE"}, {11, "calc.exe"}, {12, "C:\\WINDOWS\\NOTEPAD.EXE"},
    {13, "БЛОКНОТ.EXE"}, {14, "блокнот.exe"}, {15, "notepad.exe"},
};

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminateByImageNameTest,
    testing::Values(
        KillCase{"NtIgnoresCase", 2, {{4, "System"}, {10, "Notepad.exe"}}, "notepad.exe", {10}},
        KillCase{"NtCyrillicNameUpperCasedEntryOnlyAscii", 2, {{4, "System"}, {14, "блокнот.exe"_ansi}, {13, "БЛОКНОТ.EXE"_ansi}},
                 "блокнот.exe"_ansi, {13}},
        KillCase{"NtLowerCaseCyrillicEntryNeverMatches", 2, {{4, "System"}, {14, "блокнот.exe"_ansi}},
                 "блокнот.exe"_ansi, {}},
        KillCase{"NtComparesTheWholeEntryName", 2, {{4, "System"}, {12, "C:\\WINDOWS\\NOTEPAD.EXE"}}, "notepad.exe", {}},
        KillCase{"NtPathMatchesTheSamePath", 2, {{4, "System"}, {12, "C:\\WINDOWS\\NOTEPAD.EXE"}},
                 "c:\\windows\\notepad.exe", {12}},
        KillCase{"NtFirstMatchAfterTheFirstEntry", 2, kDesk, "notepad.exe", {10}},
        KillCase{"NtFirstEntryWhenOnlyItMatches", 2, {{10, "a.exe"}, {11, "b.exe"}}, "A.EXE", {10}},
        KillCase{"NtFirstEntryLosesToALaterMatch", 2, {{10, "a.exe"}, {11, "b.exe"}, {12, "a.exe"}, {13, "a.exe"}},
                 "a.exe", {12}},
        KillCase{"NtEmptyNameMatchesOnlyEmptyEntry", 2, {{4, "System"}, {9, ""}, {10, "a.exe"}}, "", {9}},
        KillCase{"NtNoMatchKillsNothing", 2, kDesk, "word.exe", {}},
        KillCase{"W95TakesTheFileNamePart", 1, {{4, "System"}, {12, "C:\\WINDOWS\\NOTEPAD.EXE"}}, "notepad.exe", {12}},
        KillCase{"W95ColonEndsThePathToo", 1, {{4, "System"}, {12, "C:NOTEPAD.EXE"}}, "notepad.exe", {12}},
        KillCase{"W95LowerCaseEntryNeverMatches", 1, {{4, "System"}, {15, "notepad.exe"}}, "notepad.exe", {}},
        KillCase{"W95NameWithPathNeverMatches", 1, {{4, "System"}, {12, "C:\\WINDOWS\\NOTEPAD.EXE"}},
                 "c:\\windows\\notepad.exe", {}},
        KillCase{"W95UpperCasesCyrillicName", 1, {{4, "System"}, {13, "БЛОКНОТ.EXE"_ansi}}, "блокнот.exe"_ansi, {13}},
        KillCase{"W95FirstMatchAfterTheFirstEntry", 1, {{10, "A.EXE"}, {11, "A.EXE"}, {12, "A.EXE"}}, "a.exe", {11}},
        KillCase{"W95EmptyNameMatchesEmptyFileNamePart", 1, {{4, "System"}, {9, "C:\\DIR\\"}}, "", {9}},
        // A name with no form in the code page, or only part of one, is
        // shown with a stand-in that must never match.
        KillCase{"NtInexactEntryNeverMatches", 2, {{4, "System"}, {20, "A?B.EXE", false}}, "a?b.exe", {}},
        KillCase{"NtInexactFirstEntryIsNotChosen", 2, {{20, "a.exe", false}, {21, "b.exe"}}, "a.exe", {}},
        KillCase{"W95InexactEntryNeverMatches", 1, {{4, "System"}, {20, "A?B.EXE", false}}, "a?b.exe", {}},
        KillCase{"PlatformZeroKillsNothing", 0, kDesk, "notepad.exe", {}},
        KillCase{"PlatformThreeKillsNothing", 3, kDesk, "notepad.exe", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The runs' claim: processes that are none of the runs' are passed over as
// if absent, and the walk's rules hold among the rest. The slot's own
// launch, while it runs and its name matches, comes first.
struct ClaimCase {
  friend void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::uint32_t platform;
  std::vector<ProcessEntry> table;
  std::set<std::uint32_t> unclaimed;
  std::uint32_t own;  // the process of the slot's launch; 0 for none
  bool ownEnded;      // that launch's program has ended (and left the table)
  std::string imageName;
  std::vector<std::uint32_t> killed;
};

class TerminateByImageNameClaims : public testing::TestWithParam<ClaimCase> {};

TEST_P(TerminateByImageNameClaims, KillOnlyWhatTheRunsMayKill) {
  const ClaimCase& c = GetParam();
  FakeDesktop desk;
  desk.platformId = c.platform;
  std::uint32_t launched = 0;
  if (c.own != 0) {
    desk.nextProcessId = c.own;
    launched = desk.Launch("own");
    if (c.ownEnded) desk.SimulateExit(launched, false, 0);
  }
  desk.processes = c.table;
  desk.unclaimedProcesses = c.unclaimed;
  TerminateByImageName(desk, c.imageName, launched);
  std::vector<std::uint32_t> gone;
  for (const auto& p : c.table) {
    if (std::none_of(desk.processes.begin(), desk.processes.end(),
                     [&](const ProcessEntry& q) { return q.processId == p.processId; }))
      gone.push_back(p.processId);
  }
  EXPECT_EQ(gone, c.killed);
  EXPECT_EQ(desk.OpenHandles(), 0u) << "every handle is closed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminateByImageNameClaims,
    testing::Values(
        ClaimCase{"NtUnclaimedMatchIsPassedOver", 2, {{4, "System"}, {10, "a.exe"}, {11, "a.exe"}}, {10}, 0, false,
                  "a.exe", {11}},
        ClaimCase{"NtOnlyUnclaimedMatchesKillNothing", 2, {{4, "System"}, {10, "a.exe"}, {11, "a.exe"}}, {10, 11}, 0,
                  false, "a.exe", {}},
        // With the entries before it absent, the first match is the first
        // of the runs' processes, and loses to a later match.
        ClaimCase{"NtFirstOfTheRunsProcessesLosesToALaterMatch", 2, {{4, "System"}, {10, "a.exe"}, {11, "a.exe"}},
                  {4}, 0, false, "a.exe", {11}},
        ClaimCase{"NtFirstOfTheRunsProcessesAloneIsChosen", 2, {{4, "System"}, {5, "init"}, {10, "a.exe"}}, {4, 5}, 0,
                  false, "a.exe", {10}},
        ClaimCase{"NtOneOfTheRunsBeforeTheMatchKeepsTheUsualChoice", 2,
                  {{4, "System"}, {5, "b.exe"}, {10, "a.exe"}, {11, "a.exe"}}, {4}, 0, false, "a.exe", {10}},
        // Launch results are above 32, and so are the fake's processes of launches.
        ClaimCase{"NtOwnLaunchComesFirst", 2, {{4, "System"}, {40, "a.exe"}, {41, "a.exe"}, {42, "a.exe"}}, {}, 42,
                  false, "a.exe", {42}},
        ClaimCase{"NtOwnLaunchFirstInTheTableToo", 2, {{40, "a.exe"}, {41, "a.exe"}}, {}, 40, false, "a.exe", {40}},
        ClaimCase{"NtOwnLaunchEndedLeavesTheWalkItsChoice", 2, {{4, "System"}, {40, "a.exe"}, {41, "a.exe"}}, {}, 42,
                  true, "a.exe", {40}},
        ClaimCase{"NtOwnLaunchOfAnotherNameLeavesTheWalkItsChoice", 2, {{4, "System"}, {40, "a.exe"}, {42, "b.exe"}},
                  {}, 42, false, "a.exe", {40}},
        ClaimCase{"NtOwnLaunchNamedInexactlyIsNotChosen", 2, {{4, "System"}, {42, "a.exe", false}}, {}, 42, false,
                  "a.exe", {}},
        ClaimCase{"W95UnclaimedMatchIsPassedOver", 1, {{4, "System"}, {40, "A.EXE"}, {41, "C:\\X\\A.EXE"}}, {40}, 0,
                  false, "a.exe", {41}},
        ClaimCase{"W95OwnLaunchComesFirst", 1, {{4, "System"}, {40, "A.EXE"}, {41, "C:\\X\\A.EXE"}}, {}, 41, false,
                  "a.exe", {41}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminateByImageName, NtCallsInOrder) {
  FakeDesktop desk;
  desk.processes = {{4, "System"}, {10, "a.exe"}};
  TerminateByImageName(desk, "a.exe");
  EXPECT_EQ(desk.calls, (std::vector<std::string>{"snapshot 1", "closehandle 1", "open 0x1 10", "exitcode 10",
                                                  "terminate 10 259", "closehandle 2"}));
}

TEST(TerminateByImageName, W95OpensWithSynchronizeAndTerminatesWithZero) {
  FakeDesktop desk;
  desk.platformId = 1;
  desk.processes = {{4, "System"}, {10, "A.EXE"}};
  TerminateByImageName(desk, "a.exe");
  EXPECT_EQ(desk.calls, (std::vector<std::string>{"snapshot 1", "closehandle 1", "open 0x100001 10",
                                                  "terminate 10 0", "closehandle 2"}));
}

TEST(TerminateByImageName, NoSnapshotKillsNothing) {
  for (std::uint32_t platform : {1u, 2u}) {
    FakeDesktop desk;
    desk.platformId = platform;
    desk.snapshotsAvailable = false;
    desk.processes = {{4, "System"}, {10, "A.EXE"}};
    TerminateByImageName(desk, "a.exe");
    EXPECT_EQ(desk.processes.size(), 2u);
    EXPECT_TRUE(std::none_of(desk.calls.begin(), desk.calls.end(),
                             [](const std::string& c) { return c.starts_with("open"); }));
  }
}

TEST(TerminateByImageName, RefusedOpenKillsNothingAndGoesOn) {
  for (std::uint32_t platform : {1u, 2u}) {
    FakeDesktop desk;
    desk.platformId = platform;
    desk.processes = {{4, "System"}, {10, "A.EXE"}};
    desk.protectedProcesses = {10};
    TerminateByImageName(desk, "a.exe");
    EXPECT_EQ(desk.processes.size(), 2u);
  }
}

TEST(TerminateByImageName, TwoProcessesOfOneNameNeedTwoCalls) {
  FakeDesktop desk;
  desk.processes = {{4, "System"}, {10, "a.exe"}, {11, "a.exe"}};
  TerminateByImageName(desk, "a.exe");
  EXPECT_EQ(desk.ProcessesNamed("a.exe"), std::vector<std::uint32_t>{11});
  TerminateByImageName(desk, "a.exe");
  EXPECT_TRUE(desk.ProcessesNamed("a.exe").empty());
}

}  // namespace
