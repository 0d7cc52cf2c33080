// Linked into the test programs of the inner loops' baseline build: they run
// it even on a processor that has the wide build's instructions.

#include <gtest/gtest.h>

#include "base/processor.h"

namespace {

class BaselineBuild : public ::testing::Environment {
 public:
  void SetUp() override { processor::ChooseWideBuild(false); }
};

const ::testing::Environment* const kBaselineBuild =
    ::testing::AddGlobalTestEnvironment(new BaselineBuild);

}  // namespace
