// The exit status: the codes and their precedence, the start by --start
// deciding whether a crash or a failed launch is told, a signal's status
// above all.
#include <gtest/gtest.h>

#include <string>

#include "main/session/exit_status.h"

namespace {

struct StatusCase {
  friend void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  RunOutcome outcome;
  int loopStatus;
  int status;
};

class ExitStatusRule : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusRule, ChoosesTheCode) {
  EXPECT_EQ(ExitStatus(GetParam().outcome, GetParam().loopStatus), GetParam().status);
}

// Each row names what went wrong; what it leaves out went right.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatusRule,
    testing::Values(
        StatusCase{"NothingWrong", {}, 0, 0},
        StatusCase{"TheLoopsOwnStatus", {.startedByStart = true}, 7, 7},
        StatusCase{"StartFailed", {.startFailed = true, .startedByStart = true}, 0, 1},
        StatusCase{"StartFailedBeatsEverything",
                   {.startFailed = true, .startedByStart = true, .crashed = true, .writeFailed = true}, 0, 1},
        StatusCase{"CrashInARunStartedByStart", {.startedByStart = true, .crashed = true}, 0, 3},
        StatusCase{"CrashInARunStartedByHand", {.crashed = true}, 0, 0},
        StatusCase{"LimitPassedInARunStartedByStart", {.startedByStart = true, .overLimit = true}, 0, 3},
        StatusCase{"LimitPassedInARunStartedByHand", {.overLimit = true}, 0, 0},
        StatusCase{"LimitPassedBeatsAFailedWrite", {.startedByStart = true, .writeFailed = true, .overLimit = true}, 0, 3},
        StatusCase{"CrashBeatsAFailedWrite", {.startedByStart = true, .crashed = true, .writeFailed = true}, 0, 3},
        StatusCase{"FailedWriteAfterACrashByHand", {.crashed = true, .writeFailed = true}, 0, 4},
        StatusCase{"FailedWrite", {.startedByStart = true, .writeFailed = true}, 0, 4},
        StatusCase{"FailedWriteBeatsTheLoop", {.writeFailed = true}, 7, 4},
        StatusCase{"FailedLaunchInARunStartedByStart", {.startedByStart = true, .launchFailed = true}, 0, 3},
        StatusCase{"FailedLaunchInARunStartedByHand", {.launchFailed = true}, 0, 0},
        StatusCase{"FailedLaunchBeatsAFailedWrite",
                   {.startedByStart = true, .writeFailed = true, .launchFailed = true}, 0, 3},
        StatusCase{"StartFailedBeatsAFailedLaunch",
                   {.startFailed = true, .startedByStart = true, .launchFailed = true}, 0, 1},
        StatusCase{"Sigterm", {.startedByStart = true, .stopSignal = 15}, 0, 143},
        StatusCase{"Sigint", {.stopSignal = 2}, 0, 130},
        StatusCase{"Sighup", {.startedByStart = true, .stopSignal = 1}, 0, 129},
        StatusCase{"SignalBeatsEverything",
                   {.startFailed = true, .startedByStart = true, .crashed = true, .writeFailed = true,
                    .launchFailed = true, .stopSignal = 15},
                   0, 143}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
