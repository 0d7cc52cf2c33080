#include "frontend/terminal/frame_output.h"

#include <poll.h>

#include "frontend/terminal/monotonic_clock.h"
#include "frontend/terminal/terminal_session.h"

namespace frontend {

FrameOutput::FrameOutput() : write_(WriteTerminalSome) {}

void FrameOutput::Send(std::string_view frame, std::string_view ending) {
  rest_.erase(0, at_);
  at_ = 0;
  rest_ += frame;
  ending_ = ending;
  Flush();
}

void FrameOutput::Append(std::string_view bytes) {
  rest_.erase(0, at_);
  at_ = 0;
  rest_ += bytes;
  ending_.clear();
  Flush();
}

void FrameOutput::Flush() {
  if (!Pending()) return;
  at_ += write_(std::string_view(rest_).substr(at_));
  if (!Pending()) {
    rest_.clear();
    at_ = 0;
  }
}

bool FrameOutput::Cut() {
  if (!Pending()) return true;
  if (ending_.empty()) return false;
  rest_ = ending_;
  at_ = 0;
  ending_.clear();
  Flush();
  return true;
}

void FrameOutput::Finish(int milliseconds) {
  uint64_t deadline = MonotonicMilliseconds() + static_cast<uint64_t>(milliseconds);
  for (;;) {
    Flush();
    uint64_t now = MonotonicMilliseconds();
    if (!Pending() || now >= deadline || TerminalOutput() < 0) break;
    pollfd room = {TerminalOutput(), POLLOUT, 0};
    poll(&room, 1, static_cast<int>(deadline - now));
  }
}

}  // namespace frontend
