#pragma once

// The run-time support under the program: its exit procedure, exit code and
// the address of a run-time error.
//
// A fault of the program (a signal such as SIGSEGV, or an exception that
// leaves it) ends the run with a run-time error: ExitCode() names the fault,
// ErrorAddress() holds the faulting instruction's place in the program image
// (segment = offset div 65536, offset = offset mod 65536), and the exit
// procedure runs. If the error address is still set after it, the runtime
// writes its own line "Runtime error N at SSSS:OOOO." on the console.
//
//   fault                         exit code
//   SIGFPE   division by zero     200
//   SIGBUS   bus error            204
//   SIGSEGV  protection fault     216
//   an exception left the program 217
//   SIGILL   invalid instruction  218
//   SIGABRT  abort                219
//
// Host faults are caught only when the machine's setup asks for it (the
// launcher does, tests do not): on an alternate signal stack, so that a stack
// overflow is reported too, and the exit procedure then runs in normal
// context. A fault inside the exit procedure ends the run with the code so far.
// SIGTERM and SIGHUP end the run at once, wherever it is (the frontend blocked
// waiting for a key included), without the exit procedure: RunProgram returns
// 128 + the signal number. Both jump back into RunProgram from the signal
// handler, so after such an end the caller should only restore the terminal
// and leave. See platform/machine/fault_trap.h and runtime_support.h for the
// launcher's side (the fatal-signal hook, the last words).

#include <cstdint>

namespace runtime {

using ExitProcedure = void (*)();

// The procedure run once when the process ends, however it ends; 0 for none.
ExitProcedure GetExitProcedure();
void SetExitProcedure(ExitProcedure procedure);

int16_t ExitCode();
void SetExitCode(int16_t code);

struct CodeAddress {
  uint16_t segment;
  uint16_t offset;
};
bool HasErrorAddress();
CodeAddress ErrorAddress();  // 0000:0000 for a stop without an address
void ClearErrorAddress();

// Ends the process with the exit code: the exit procedure runs first.
[[noreturn]] void Halt(int16_t code);

}  // namespace runtime
