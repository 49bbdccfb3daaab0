// The one reader of /proc/PID/stat, and the process list that the soak
// reads through it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "platform/desktop/linux/proc_stat.h"

namespace {

using desktop::linux_impl::IsKernelThread;
using desktop::linux_impl::ParseProcStat;
using desktop::linux_impl::ProcStat;
using desktop::linux_impl::ReadProcStat;

struct StatCase {
  friend void PrintTo(const StatCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::string text;
  std::optional<ProcStat> fields;
};

class ProcStatText : public testing::TestWithParam<StatCase> {};

TEST_P(ProcStatText, Fields) {
  const auto parsed = ParseProcStat(GetParam().text);
  ASSERT_EQ(parsed.has_value(), GetParam().fields.has_value());
  if (!parsed) return;
  EXPECT_EQ(parsed->name, GetParam().fields->name);
  EXPECT_EQ(parsed->state, GetParam().fields->state);
  EXPECT_EQ(parsed->parent, GetParam().fields->parent);
  EXPECT_EQ(parsed->group, GetParam().fields->group);
  EXPECT_EQ(parsed->session, GetParam().fields->session);
  EXPECT_EQ(parsed->startTime, GetParam().fields->startTime);
  EXPECT_EQ(parsed->flags, GetParam().fields->flags);
  EXPECT_EQ(IsKernelThread(*parsed), IsKernelThread(*GetParam().fields));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcStatText,
    testing::Values(
        StatCase{"Plain", "1234 (bash) S 1 1234 1234 34816 1234 4194560 1008 0\n",
                 ProcStat{"bash", 'S', 1, 1234, 1234, 0, 4194560}},
        StatCase{"WithTheStartTime",
                 "1234 (bash) S 1 1234 1234 34816 -1 4194560 1008 0 0 0 3 1 0 0 20 0 1 0 987654 9 9 9\n",
                 ProcStat{"bash", 'S', 1, 1234, 1234, 987654, 4194560}},
        StatCase{"KernelThread",
                 "25 (kworker/1:0H-events_highpri) I 2 0 0 0 -1 69238880 0 0 0 0 0 0 0 0 0 -20 1 0 120 0 0\n",
                 ProcStat{"kworker/1:0H-events_highpri", 'I', 2, 0, 0, 120, 69238880}},
        StatCase{"NoFlags", "1234 (bash) S 1 1234 1234 34816 1234\n", ProcStat{"bash", 'S', 1, 1234, 1234}},
        StatCase{"NameWithBlanksAndParentheses", "77 (a) b (c) R 5 6 7 0 -1\n", ProcStat{"a) b (c", 'R', 5, 6, 7}},
        StatCase{"Zombie", "9 (xlogo-1) Z 3 3 3 0", ProcStat{"xlogo-1", 'Z', 3, 3, 3}},
        StatCase{"EmptyName", "9 () S 1 2 3", ProcStat{"", 'S', 1, 2, 3}},
        StatCase{"Empty", "", std::nullopt},
        StatCase{"NoParentheses", "9 x S 1 2 3", std::nullopt},
        StatCase{"NothingAfterTheName", "9 (x)", std::nullopt},
        StatCase{"NoBlankAfterTheName", "9 (x)S 1 2 3", std::nullopt},
        StatCase{"NoNumbers", "9 (x) S", std::nullopt},
        StatCase{"NoSession", "9 (x) S 1 2", std::nullopt},
        StatCase{"WordForANumber", "9 (x) S 1 two 3", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcStatOfAProcess, ReadFromProcAndNothingForOneGone) {
  const auto self = ReadProcStat(getpid());
  ASSERT_TRUE(self);
  std::string comm;
  std::getline(std::ifstream("/proc/self/comm"), comm);
  EXPECT_EQ(self->name, comm);
  EXPECT_EQ(self->state, 'R');
  EXPECT_EQ(self->parent, getppid());
  EXPECT_EQ(self->group, getpgrp());
  EXPECT_EQ(self->session, getsid(0));
  EXPECT_GT(self->startTime, 0u) << "no test runs at the moment of booting";
  EXPECT_FALSE(ReadProcStat(static_cast<pid_t>(0x3FFFFFFF))) << "no such process";
}

TEST(ProcessList, NamesThisProcessWithItsStateParentAndExecutable) {
  FILE* out = popen(PROCESS_LIST_EXE, "r");
  ASSERT_NE(out, nullptr);
  const std::string own = std::to_string(getpid()) + "\t";
  std::string line, mine;
  for (char buffer[4096]; std::fgets(buffer, sizeof buffer, out);) {
    line = buffer;
    if (line.starts_with(own)) mine = line;
  }
  EXPECT_EQ(pclose(out), 0);
  // Sleeping in pclose's wait while the list was made.
  EXPECT_EQ(mine, own + "S\t" + std::to_string(getppid()) + "\tdesktop_tests\n");
}

}  // namespace
