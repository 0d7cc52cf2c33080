// Which build of the inner loops these tests run, and that a test can choose.

#include "base/processor.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessorTest, TheWideBuildRunsWhereTheProcessorHasItsInstructions) {
  processor::ChooseWideBuild(true);
  EXPECT_EQ(processor::UseWideBuild(), processor::HasWideInstructions());
  processor::ChooseWideBuild(false);
  EXPECT_FALSE(processor::UseWideBuild());
  processor::ChooseWideBuild(true);
  if (!processor::HasWideInstructions())
    GTEST_SKIP() << "this processor has no AVX2, BMI1 and BMI2: only the baseline build is tested";
}

}  // namespace
