#pragma once

// What the terminal has not yet taken of the last frame. A frame is written
// without blocking; the rest is kept and sent as the terminal takes more,
// and the frontend begins no other frame until it has all gone. So frames
// never queue up in front of a slow terminal (a link slower than the
// pictures): the ones it cannot take are dropped, the next one sent is made
// from the latest picture, and keys are read all the while.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace frontend {

class FrameOutput {
 public:
  // Writes what the terminal takes of the bytes now, without waiting, and
  // says how many it took.
  using Writer = std::function<std::size_t(std::string_view bytes)>;

  // To the terminal of the session (WriteTerminalSome), or to another writer.
  FrameOutput();
  explicit FrameOutput(Writer write) : write_(std::move(write)) {}

  // Writes what the terminal takes of `frame` now and keeps the rest, after
  // whatever rest or ending is still pending. `ending` is what closes the
  // frame if its rest is given up (Cut); empty when it cannot be cut short.
  void Send(std::string_view frame, std::string_view ending = {});
  // Adds bytes after the frame; the frame can no longer be cut short.
  void Append(std::string_view bytes);
  bool Pending() const { return at_ < rest_.size(); }
  // Writes more of the rest, as much as the terminal takes now.
  void Flush();
  // Gives up the rest of the frame where it may be cut short: its ending is
  // sent instead, and another frame may follow at once. False, and nothing
  // changes, where it may not.
  bool Cut();
  // Waits until the terminal has taken everything, `milliseconds` at most.
  void Finish(int milliseconds);

 private:
  Writer write_;
  std::string rest_;
  std::size_t at_ = 0;  // rest_ before it has gone
  std::string ending_;
};

}  // namespace frontend
