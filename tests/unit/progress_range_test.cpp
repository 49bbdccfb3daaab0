// The progress bar's range: a maximum below the minimum refused, the
// position held inside the range.
#include "platform/vcl/progress_range.h"

#include <gtest/gtest.h>

#include "platform/errors/exceptions.h"

namespace {

TEST(ProgressBar, RefusesAMaximumBelowTheMinimum) {
  ProgressRange bar;
  bar.SetMax(0);
  try {
    bar.SetMax(-1500);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "TProgressBar property out of range");
  }
  EXPECT_EQ(bar.max, 0) << "nothing changes";
}

TEST(ProgressBar, HoldsThePositionInsideTheRange) {
  ProgressRange bar;
  bar.SetMax(1000);
  bar.SetPosition(1200);
  EXPECT_EQ(bar.position, 1000);
  bar.SetPosition(-3);
  EXPECT_EQ(bar.position, 0);
  bar.SetPosition(400);
  bar.SetMax(300);
  EXPECT_EQ(bar.position, 300);
}

}  // namespace
