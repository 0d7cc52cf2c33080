#include "frontend/terminal/frame_output.h"

#include <poll.h>

#include <algorithm>

#include "frontend/terminal/monotonic_clock.h"
#include "frontend/terminal/terminal_session.h"

namespace frontend {

namespace {

// The question: DA1, which every terminal we pace answers, in order.
constexpr std::string_view kQuestion = "\x1b[c";
// The terminal shows a whole frame at once where it can.
constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";

}  // namespace

FrameOutput::FrameOutput() : write_(WriteTerminalSome), clock_(MonotonicMicroseconds) {}

void FrameOutput::Start(bool answers, uint64_t roundTrip) {
  pacer_.Start(answers, clock_(), roundTrip);
}

// Drops what has gone, so that offsets start at the rest.
void FrameOutput::Compact() {
  if (at_ == 0) return;
  rest_.erase(0, at_);
  mustGo_ = mustGo_ > at_ ? mustGo_ - at_ : 0;
  frameStart_ = frameStart_ > at_ ? frameStart_ - at_ : 0;
  std::size_t kept = 0;
  for (std::size_t i = nextBreak_; i < breaks_.size(); ++i)
    if (breaks_[i].at >= at_) breaks_[kept++] = {breaks_[i].at - at_, breaks_[i].ending};
  breaks_.resize(kept);
  nextBreak_ = 0;
  at_ = 0;
}

void FrameOutput::Send(std::string_view frame, const FrameBreaks& breaks, bool paced) {
  if (frame.empty()) {
    Flush();
    return;
  }
  Compact();
  // What is pending goes before the frame, as the pty takes it, whatever is
  // cut of it later; the frame after it is paced.
  mustGo_ = rest_.size();
  frameStart_ = rest_.size();
  breaks_.clear();
  nextBreak_ = 0;
  if (paced) pacer_.Begin(frame.size());
  bool atOnce = !paced || frame.size() <= pacer_.Room(clock_());
  if (atOnce) rest_ += kBeginUpdate;
  for (const FrameBreak& mark : breaks.at) breaks_.push_back({rest_.size() + mark.at, mark.ending});
  rest_ += frame;
  rest_ += kEndUpdate;
  cut_ = breaks.cut;
  ending_ = breaks.ending;
  paced_ = paced;
  questionsWithin_ = !atOnce;
  Flush();
}

void FrameOutput::Append(std::string_view bytes) {
  if (at_ < rest_.size() && cut_ != FrameCut::kNever) {
    after_ += bytes;  // after the frame, whether it goes whole or is cut
    return;
  }
  Compact();
  rest_ += bytes;
  mustGo_ = rest_.size();
  Flush();
}

bool FrameOutput::Room() const { return !Pending() && pacer_.Ready(clock_()); }

int FrameOutput::MillisecondsToRoom() const {
  if (blocked_) return -1;
  return pacer_.MillisecondsToReady(clock_());
}

std::size_t FrameOutput::PieceBytes() const { return pacer_.PieceBytes(); }

void FrameOutput::Flush() {
  uint64_t now = clock_();
  blocked_ = false;
  for (;;) {
    if (!question_.empty()) {
      question_.remove_prefix(write_(question_));
      if (!question_.empty()) {
        blocked_ = true;
        return;
      }
      pacer_.Asked(now);
    }
    if (at_ >= rest_.size() && !after_.empty()) {
      rest_ += after_;  // the frame has gone whole: what was appended follows
      mustGo_ = rest_.size();
      after_.clear();
    }
    if (at_ >= rest_.size()) {
      rest_.clear();
      breaks_.clear();
      at_ = mustGo_ = frameStart_ = nextBreak_ = 0;
      return;
    }
    while (nextBreak_ < breaks_.size() && breaks_[nextBreak_].at < at_) ++nextBreak_;
    bool toBreak = questionsWithin_ && nextBreak_ < breaks_.size();
    std::size_t end = toBreak ? breaks_[nextBreak_].at : rest_.size();
    if (paced_ && at_ < mustGo_) {
      end = std::min(end, mustGo_);  // what was pending before the frame: as the pty takes it
    } else if (paced_) {
      std::size_t room = pacer_.Room(now);
      if (room == 0) return;
      end = std::min(end, at_ + std::min(room, rest_.size()));
    }
    std::size_t offered = end - at_;
    std::size_t written = write_(std::string_view(rest_).substr(at_, offered));
    at_ += written;
    pacer_.Wrote(written, now);
    if (written < offered) {
      blocked_ = true;
      return;
    }
    bool atEnd = at_ == rest_.size();
    bool atBreak = toBreak && at_ == breaks_[nextBreak_].at;
    if (atBreak) ++nextBreak_;
    if ((atEnd || atBreak) && pacer_.WantsQuestion(atEnd, now)) question_ = kQuestion;
  }
}

void FrameOutput::Answered() { pacer_.Answered(clock_()); }

bool FrameOutput::Cut() {
  if (!Pending()) return true;
  if (cut_ == FrameCut::kNever) return false;
  std::size_t keep = at_;
  std::string_view ending = ending_;
  if (at_ <= frameStart_) {
    // Nothing of the frame has gone: it goes whole or not at all.
    keep = frameStart_;
    ending = {};
  } else if (cut_ == FrameCut::kAtBreaks) {
    auto next = std::find_if(breaks_.begin(), breaks_.end(),
                             [&](const FrameBreak& mark) { return mark.at >= at_; });
    if (next == breaks_.end()) return false;
    keep = next->at;
    ending = next->ending;
  }
  keep = std::max(keep, mustGo_);
  bool frameBegun = keep > frameStart_;
  rest_.resize(keep);
  rest_ += ending;
  if (frameBegun) rest_ += kEndUpdate;
  rest_ += after_;
  after_.clear();
  mustGo_ = frameStart_ = rest_.size();
  breaks_.clear();
  nextBreak_ = 0;
  cut_ = FrameCut::kNever;
  paced_ = false;
  Flush();
  return true;
}

void FrameOutput::Finish(int milliseconds) {
  paced_ = false;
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
