#include "platform/machine/runtime_support.h"

#include "platform/machine/machine.h"

namespace pc {

Runtime::Runtime(Machine&) {}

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

namespace runtime {

namespace {
pc::Runtime& Current() { return pc::CurrentMachine().runtime(); }
}  // namespace

ExitProcedure GetExitProcedure() { return Current().ExitProcedure(); }
void SetExitProcedure(ExitProcedure procedure) { Current().SetExitProcedure(procedure); }
int16_t ExitCode() { return Current().ExitCode(); }
void SetExitCode(int16_t code) { Current().SetExitCode(code); }
bool HasErrorAddress() { return Current().HasErrorAddress(); }
CodeAddress ErrorAddress() { return Current().ErrorAddress(); }
void ClearErrorAddress() { Current().ClearErrorAddress(); }
void Halt(int16_t code) { Current().Halt(code); }

}  // namespace runtime
