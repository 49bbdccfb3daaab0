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

// Fields: start failed, started by --start, crashed, write failed, launch
// failed, the signal that asked the program to end.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatusRule,
    testing::Values(StatusCase{"NothingWrong", {}, 0, 0},
                    StatusCase{"TheLoopsOwnStatus", {false, true, false, false}, 7, 7},
                    StatusCase{"StartFailed", {true, true, false, false}, 0, 1},
                    StatusCase{"StartFailedBeatsEverything", {true, true, true, true}, 0, 1},
                    StatusCase{"CrashInARunStartedByStart", {false, true, true, false}, 0, 3},
                    StatusCase{"CrashInARunStartedByHand", {false, false, true, false}, 0, 0},
                    StatusCase{"CrashBeatsAFailedWrite", {false, true, true, true}, 0, 3},
                    StatusCase{"FailedWriteAfterACrashByHand", {false, false, true, true}, 0, 4},
                    StatusCase{"FailedWrite", {false, true, false, true}, 0, 4},
                    StatusCase{"FailedWriteBeatsTheLoop", {false, false, false, true}, 7, 4},
                    StatusCase{"FailedLaunchInARunStartedByStart", {false, true, false, false, true}, 0, 3},
                    StatusCase{"FailedLaunchInARunStartedByHand", {false, false, false, false, true}, 0, 0},
                    StatusCase{"FailedLaunchBeatsAFailedWrite", {false, true, false, true, true}, 0, 3},
                    StatusCase{"StartFailedBeatsAFailedLaunch", {true, true, false, false, true}, 0, 1},
                    StatusCase{"Sigterm", {false, true, false, false, false, 15}, 0, 143},
                    StatusCase{"Sigint", {false, false, false, false, false, 2}, 0, 130},
                    StatusCase{"Sighup", {false, true, false, false, false, 1}, 0, 129},
                    StatusCase{"SignalBeatsEverything", {true, true, true, true, true, 15}, 0, 143}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
