#pragma once

// A fresh PC for a test: a machine on the scripted frontend, powered on (BIOS
// mode 7, blank screen, cursor at the top left), installed as the current
// machine and with its text console started, so that the program's routines
// can be called directly or the whole program run.

#include <cstdint>
#include <string>

#include "frontend/scripted/scripted_frontend.h"
#include "platform/machine/machine.h"

namespace frontend {

class ScriptedPc {
 public:
  explicit ScriptedPc(
      pc::MachineSetup setup = {});  // setup.frontend is replaced by the scripted one

  pc::Machine& machine() { return machine_; }
  ScriptedFrontend& frontend() { return frontend_; }

  // RunProgram on this machine; the exit code.
  int Run(void (*program)());

  // The text screen in video memory at B000h, 1-based as the program counts.
  uint8_t CharacterAt(int column, int row) const;
  uint8_t AttributeAt(int column, int row) const;
  std::string TextRow(int row) const;  // the 80 characters of a row, code page 437 bytes

 private:
  ScriptedFrontend frontend_;
  pc::Machine machine_;
  pc::MachineScope scope_;
};

}  // namespace frontend
