#include "frontend/terminal/graphics/frame_pacer.h"

namespace pc::graphics {

int FramePacer::MillisecondsToRefresh(uint64_t now) {
  if (nextRefresh_ + kFrameMilliseconds < now || nextRefresh_ > now + kFrameMilliseconds)
    nextRefresh_ = now + kFrameMilliseconds;
  return nextRefresh_ > now ? static_cast<int>(nextRefresh_ - now) : 0;
}

void FramePacer::Refreshed() { nextRefresh_ += kFrameMilliseconds; }

}  // namespace pc::graphics
