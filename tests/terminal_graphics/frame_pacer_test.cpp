#include "frontend/shared/frame_pacer.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(FramePacer, RefreshesOnASteadyGrid) {
  FramePacer pacer;
  EXPECT_EQ(pacer.MillisecondsToRefresh(1000), 20);  // the first frame starts now
  EXPECT_EQ(pacer.MillisecondsToRefresh(1007), 13);
  EXPECT_EQ(pacer.MillisecondsToRefresh(1020), 0);
  pacer.Refreshed();
  // Work that took 5 ms of the next frame leaves 15 of it.
  EXPECT_EQ(pacer.MillisecondsToRefresh(1025), 15);
  pacer.Refreshed();
  // Late by less than a frame: due at once, and the grid holds.
  EXPECT_EQ(pacer.MillisecondsToRefresh(1070), 0);
  pacer.Refreshed();
  EXPECT_EQ(pacer.MillisecondsToRefresh(1071), 9);
}

TEST(FramePacer, ABusySpellStartsTheGridAgain) {
  FramePacer pacer;
  pacer.MillisecondsToRefresh(1000);
  pacer.Refreshed();
  // 500 ms without a poll: no burst of overdue frames, the next is a frame away.
  EXPECT_EQ(pacer.MillisecondsToRefresh(1500), 20);
  EXPECT_EQ(pacer.MillisecondsToRefresh(1520), 0);
  pacer.Refreshed();
  EXPECT_EQ(pacer.MillisecondsToRefresh(1530), 10);
}

}  // namespace
}  // namespace frontend
