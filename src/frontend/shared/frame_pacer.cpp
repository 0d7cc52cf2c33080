/*
 * Keeps the next refresh time, restarting the grid when now strays.
 */
#include "frontend/shared/frame_pacer.h"

namespace frontend {

int FramePacer::MillisecondsToRefresh(uint64_t now) {
  // With 20 ms frames, refresh 100 at now 130 becomes 150.
  if (nextRefresh_ + pc::kRefreshMilliseconds < now ||
      nextRefresh_ > now + pc::kRefreshMilliseconds)
    nextRefresh_ = now + pc::kRefreshMilliseconds;
  return nextRefresh_ > now ? static_cast<int>(nextRefresh_ - now) : 0;
}

void FramePacer::Refreshed() { nextRefresh_ += pc::kRefreshMilliseconds; }

}  // namespace frontend
