#pragma once

// How frames go out to the terminal. A frame is written without blocking
// and, where it is paced (the graphics page), no faster than the link
// pacer lets it: no more on its way than the link carries in a round trip,
// as the terminal's answers tell. The rest is kept and sent as the terminal
// takes more, and the frontend begins no other frame until it has all gone
// and the link has room. So frames never queue up in front of a slow
// terminal, not even behind a link that drains the pseudo-terminal at once
// (ssh): the pictures it cannot take are dropped, the next frame sent is made
// from the latest one, and keys are read all the while.
//
// The questions (DA1) go after each frame and, while a frame is longer than
// the room, at its breaks, so that the answers keep coming. A frame that
// goes out at once is a synchronized update of the terminal's screen; one
// that takes longer is not (a terminal holds its answers until the update
// ends), and every frame closes the update, which is a no-op where none was
// begun.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/terminal/frame_breaks.h"
#include "frontend/terminal/link_pacer.h"

namespace frontend {

class FrameOutput {
 public:
  // Writes what the terminal takes of the bytes now, without waiting, and
  // says how many it took.
  using Writer = std::function<std::size_t(std::string_view bytes)>;
  // The time in microseconds, steadily on.
  using Clock = std::function<uint64_t()>;

  // To the terminal of the session (WriteTerminalSome) by the monotonic
  // clock, or to another writer by another clock.
  FrameOutput();
  FrameOutput(Writer write, Clock clock) : write_(std::move(write)), clock_(std::move(clock)) {}

  // From now on questions go to the terminal when it answered DA1 at
  // start-up (`answers`, in `roundTrip` microseconds), and paced frames
  // follow its answers.
  void Start(bool answers, uint64_t roundTrip = 0);

  // Writes what may go of `frame` now and keeps the rest, after whatever
  // rest or ending is still pending. A paced frame goes no faster than the
  // link carries; another goes as fast as the pty takes it. `breaks` says
  // where questions may go within it and how it may be cut short.
  void Send(std::string_view frame, const FrameBreaks& breaks = {}, bool paced = false);
  // Adds bytes (the bell) after the frame, or after its ending where it is
  // cut short: they go whole, and the frame may still be cut.
  void Append(std::string_view bytes);
  bool Pending() const { return at_ < rest_.size() || !question_.empty() || !after_.empty(); }
  // A frame of the graphics page may begin: nothing is pending, the last
  // frames have been answered, or where the link is paced it has room.
  bool Room() const;
  // The pty took less than it was given: poll it for room.
  bool Blocked() const { return blocked_; }
  // Milliseconds until the link has room, 0 when it has; -1 when only the
  // pty (Blocked) or an answer can give it.
  int MillisecondsToRoom() const;
  // How large a frame's pieces should be, where questions can go only
  // between them (sixel images).
  std::size_t PieceBytes() const;

  // Writes more of the rest, as much as may go now.
  void Flush();
  // An answer to a question came.
  void Answered();
  // No more questions, and frames go as fast as the pty takes them: the way
  // out, after which no answer would have anyone to read it.
  void StopAsking() { pacer_.StopAsking(); }
  // Gives up the rest of the frame where it may be cut short: it ends as
  // its breaks say, and another frame may follow at once. False, and
  // nothing changes, where it may not.
  bool Cut();
  // Waits until the terminal has taken everything, `milliseconds` at most,
  // however slow the link.
  void Finish(int milliseconds);

  const LinkPacer& pacer() const { return pacer_; }

 private:
  void Compact();

  Writer write_;
  Clock clock_;
  std::string rest_;
  std::size_t at_ = 0;              // rest_ before it has gone
  std::size_t mustGo_ = 0;          // rest_ before it goes whatever is cut
  std::size_t frameStart_ = 0;      // the frame being written, in rest_
  std::vector<FrameBreak> breaks_;  // in rest_
  std::size_t nextBreak_ = 0;
  FrameCut cut_ = FrameCut::kNever;
  std::string_view ending_;
  bool paced_ = false;
  bool questionsWithin_ = false;  // questions may go at the breaks
  std::string_view question_;     // what is still to go of a question
  std::string after_;             // appended while a frame that may be cut goes
  bool blocked_ = false;
  LinkPacer pacer_;
};

}  // namespace frontend
