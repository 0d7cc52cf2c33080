#include "frontend/terminal/graphics/frame_pacer.h"

#include <poll.h>
#include <time.h>

#include <cerrno>

namespace pc::graphics {

int64_t FramePacer::NowMicroseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

int64_t FramePacer::NextRefresh(int64_t now) {
  if (nextRefresh_ <= now - kFrameMicroseconds || nextRefresh_ > now + kFrameMicroseconds)
    nextRefresh_ = now + kFrameMicroseconds;
  return nextRefresh_;
}

void FramePacer::WaitForRefresh() {
  int64_t now = NowMicroseconds();
  int64_t refresh = NextRefresh(now);
  while (now < refresh) {
    timespec pause{0, static_cast<long>((refresh - now) * 1000)};
    nanosleep(&pause, nullptr);
    now = NowMicroseconds();
  }
  nextRefresh_ = refresh + kFrameMicroseconds;
}

bool FramePacer::WaitForInputOrRefresh(int fd) {
  int64_t now = NowMicroseconds();
  int64_t refresh = NextRefresh(now);
  for (;;) {
    int64_t left = refresh - now;
    pollfd input{fd, POLLIN, 0};
    int timeout = left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
    int ready = poll(&input, 1, timeout);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
    now = NowMicroseconds();
    if (now >= refresh) break;
  }
  nextRefresh_ = refresh + kFrameMicroseconds;
  return false;
}

}  // namespace pc::graphics
