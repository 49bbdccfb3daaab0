#include "platform/desktop/launch_numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using desktop::kLaunchFailureLimit;
using desktop::LaunchNumbers;

TEST(LaunchNumbers, BeginAboveTheFailureCodesAndAreNeverGivenTwice) {
  LaunchNumbers numbers;
  EXPECT_EQ(numbers.Next(), kLaunchFailureLimit + 1);
  EXPECT_EQ(numbers.Take(), kLaunchFailureLimit + 1);
  EXPECT_EQ(numbers.Take(), kLaunchFailureLimit + 2);
  EXPECT_EQ(numbers.Next(), kLaunchFailureLimit + 3);
}

// Past the last number they start again above the limit: never 0, nor a
// failure code.
TEST(LaunchNumbers, WrapPastTheFailureCodes) {
  constexpr auto kLast = std::numeric_limits<std::uint32_t>::max();
  LaunchNumbers numbers(kLast);
  EXPECT_EQ(numbers.Take(), kLast);
  EXPECT_EQ(numbers.Next(), kLaunchFailureLimit + 1);
  EXPECT_EQ(numbers.Take(), kLaunchFailureLimit + 1);
}

}  // namespace
