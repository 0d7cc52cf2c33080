#pragma once

// Where the PC meets a person. The platform calls its frontend at the wait
// points of the program, and nowhere else.

#include <cstdint>
#include <exception>

namespace pc {

class Machine;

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
