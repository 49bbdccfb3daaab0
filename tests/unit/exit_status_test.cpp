// The exit status: the codes and their precedence, the start by --start
// deciding whether a crash is told.
#include <gtest/gtest.h>

#include <string>

#include "main/scripting/exit_status.h"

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

// Fields: start failed, started by --start, crashed, write failed.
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
                    StatusCase{"FailedWriteBeatsTheLoop", {false, false, false, true}, 7, 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
