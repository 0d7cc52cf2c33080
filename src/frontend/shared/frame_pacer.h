#pragma once

// The emulated monitor's refresh, 50 times a second, on a steady grid of
// frames. A key poll after the picture changed waits for the next refresh,
// so whatever moves on the screen moves one step a frame; a poll with nothing
// new waits for a key or the next refresh, so a program that polls in a loop
// costs almost no CPU.

#include <cstdint>

#include "platform/monitor.h"

namespace frontend {

class FramePacer {
 public:
  // Milliseconds from now to the next refresh, 0 when it is due. A grid left
  // more than a frame behind (the program was busy) starts again from now
  // rather than catching up in a burst.
  int MillisecondsToRefresh(uint64_t nowMilliseconds);
  // Once the wait reached the refresh: the next one is a frame later.
  void Refreshed();

 private:
  uint64_t nextRefresh_ = 0;
};

}  // namespace frontend
