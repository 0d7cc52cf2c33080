/*
 * Keeps a refresh deadline that Refreshed moves on by one period.
 */
#include "frontend/terminal/graphics/frame_pacer.h"

namespace pc::graphics {

int FramePacer::MillisecondsToRefresh(uint64_t now) {
  // More than a period off either way, the deadline restarts from now.
  if (nextRefresh_ + kRefreshMilliseconds < now || nextRefresh_ > now + kRefreshMilliseconds)
    nextRefresh_ = now + kRefreshMilliseconds;
  return nextRefresh_ > now ? static_cast<int>(nextRefresh_ - now) : 0;
}

void FramePacer::Refreshed() { nextRefresh_ += kRefreshMilliseconds; }

}  // namespace pc::graphics
