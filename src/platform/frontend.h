#pragma once

// Where the PC meets a person. The platform calls its frontend at the wait
// points of the program, and nowhere else.

#include <cstddef>
#include <cstdint>
#include <exception>

namespace pc {

class Machine;

// The person's keys reach the BIOS keyboard buffer (15 keystrokes, as a PC's
// BIOS holds them) through the frontend, which types them in as the buffer
// empties and holds no more than kHeldKeys of its own meanwhile. A key that
// finds both full is dropped, as a PC's full buffer drops it: a paste can
// keep the program busy for no more than those keys. A PC beeps then, and
// so do the frontends, once a burst (DroppedKeyBeep).
inline constexpr std::size_t kHeldKeys = 4;

class DroppedKeyBeep {
 public:
  // The burst ends when this long has passed without a key dropped.
  static constexpr uint64_t kQuietMilliseconds = 1000;

  // A key was dropped at `nowMilliseconds`: true when it is the first of a burst.
  bool Dropped(uint64_t nowMilliseconds) {
    bool first = !dropping_ || nowMilliseconds - lastAt_ >= kQuietMilliseconds;
    dropping_ = true;
    lastAt_ = nowMilliseconds;
    return first;
  }

 private:
  bool dropping_ = false;
  uint64_t lastAt_ = 0;
};

class Frontend {
 public:
  virtual ~Frontend() = default;

  // The program reads a key and none is waiting: show the monitor, then
  // return once at least one keystroke is in the BIOS keyboard buffer.
  virtual void AwaitKey(Machine& machine) = 0;
  // The program asks whether a key waits: show the monitor if it changed,
  // pace to the monitor's refresh, and type any keys that have arrived.
  virtual void PollKey(Machine& machine) = 0;
  // The program waits: show the monitor and let the time pass; keys typed
  // meanwhile go into the buffer.
  virtual void Delay(Machine& machine, uint16_t milliseconds) = 0;
  // The speaker starts or stops a tone.
  virtual void ToneOn(Machine& machine, uint32_t hertz) = 0;
  virtual void ToneOff(Machine& machine) = 0;
};

// Thrown by a frontend that cannot go on (a test script ran out of keys).
// The run does not treat it as a fault of the program: it passes through
// RunProgram to the caller.
class RunAborted : public std::exception {
 public:
  explicit RunAborted(const char* why) : why_(why) {}
  const char* what() const noexcept override { return why_; }

 private:
  const char* why_;
};

}  // namespace pc
