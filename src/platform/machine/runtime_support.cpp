/*
 * Resets a run's state at its start and ends a run early by throwing.
 */
#include "platform/machine/runtime_support.h"

#include "platform/machine/machine.h"

namespace pc {

Runtime::Runtime(Machine&) {}

// The fatal signal hook is not reset, so one set before the run stays in force.
void Runtime::Start() {
  exitProcedure_ = nullptr;
  exitCode_ = 0;
  ClearErrorAddress();
  recording_ = false;
  lastWordsLength_ = 0;
}

void Runtime::Halt(int16_t code) {
  exitCode_ = code;
  ClearErrorAddress();
  throw ProgramHalted{};
}

}  // namespace pc
