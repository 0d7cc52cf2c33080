// FaultTrap in WebAssembly: no signal ever reaches the program there. A trap
// of the code (memory out of bounds, unreachable) stops the run from outside,
// and the page ends it with EndRunAfterTrap (machine.h). Only the landing
// point and the phases remain, for RunProgram.

#include "platform/machine/fault_trap.h"
#include "platform/machine/machine.h"

namespace pc {

int16_t FaultTrap::ErrorCodeOf(int) { return 0; }

runtime::CodeAddress FaultTrap::ImageAddress(uintptr_t) { return {0, 0}; }

FaultTrap::FaultTrap(Machine& machine) : runtime_(machine.runtime()) {}

FaultTrap::~FaultTrap() = default;

void FaultTrap::Install() {}

void FaultTrap::Uninstall() {}

void FaultTrap::OnSignal(int, siginfo_t*, void*) {}

}  // namespace pc
