#include "frontend/terminal/graphics/frame_pacer.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace pc::graphics {
namespace {

class FramePacerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(pipe_), 0); }
  void TearDown() override {
    close(pipe_[0]);
    close(pipe_[1]);
  }
  int pipe_[2];
  FramePacer pacer_;
};

TEST_F(FramePacerTest, InputEndsTheWait) {
  ASSERT_EQ(write(pipe_[1], "x", 1), 1);
  EXPECT_TRUE(pacer_.WaitForInputOrRefresh(pipe_[0]));
  EXPECT_TRUE(pacer_.WaitForInputOrRefresh(pipe_[0])) << "input still unread";
}

TEST_F(FramePacerTest, WithoutInputTheRefreshEndsTheWait) {
  int64_t before = FramePacer::NowMicroseconds();
  EXPECT_FALSE(pacer_.WaitForInputOrRefresh(pipe_[0]));
  pacer_.WaitForRefresh();
  EXPECT_GT(FramePacer::NowMicroseconds(), before) << "time moves on";
}

}  // namespace
}  // namespace pc::graphics
