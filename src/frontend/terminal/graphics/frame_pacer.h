#pragma once

// The emulated monitor's refresh, 50 times a second. A key poll after the
// picture changed waits for the next refresh, so whatever moves on screen
// moves one step a frame; a poll with nothing new waits for a key or the
// next refresh, so a program that polls in a loop costs almost no CPU.

#include <cstdint>

namespace pc::graphics {

class FramePacer {
 public:
  static constexpr int64_t kFrameMicroseconds = 20000;

  // Waits until the next refresh.
  void WaitForRefresh();
  // Waits until input can be read from fd or the next refresh comes,
  // whichever is first; true when input is there.
  bool WaitForInputOrRefresh(int fd);

  static int64_t NowMicroseconds();

 private:
  // The refresh after `now` on the frame grid; a grid left far behind (the
  // program was busy) starts again from now instead of catching up in a burst.
  int64_t NextRefresh(int64_t now);

  int64_t nextRefresh_ = 0;
};

}  // namespace pc::graphics
