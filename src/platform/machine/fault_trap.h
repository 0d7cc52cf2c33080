#pragma once

// Fatal signals during a run, for a launcher (setup.catchFaults; tests leave
// the host's own handlers alone). A fault of the program (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) becomes a run-time error: the handler runs on an
// alternate stack, records the code and the faulting instruction's place in
// the program image, and jumps back into RunProgram, which runs the exit
// procedure in normal context. SIGTERM and SIGHUP jump back the same way,
// from wherever the run is (the frontend blocked on a key included), and end
// the run without its exit procedure. Before anything else the handler calls
// the runtime's fatal-signal hook. A termination signal that another thread
// takes is passed on to the run's thread; a fault on another thread is not
// the program's and gets the host's default action.

#include <pthread.h>

#include <csetjmp>
#include <csignal>
#include <cstdint>

#include "platform/runtime.h"

namespace pc {

class Machine;
class Runtime;

enum class RunPhase : uint8_t { kProgram, kExitProcedures, kOver };

class FaultTrap {
 public:
  explicit FaultTrap(Machine& machine);  // installs the handlers when setup.catchFaults
  ~FaultTrap();                          // and puts the previous ones back
  FaultTrap(const FaultTrap&) = delete;
  FaultTrap& operator=(const FaultTrap&) = delete;

  // Where a fatal signal lands: set with sigsetjmp(landing(), 1) in RunProgram.
  sigjmp_buf& landing() { return landing_; }
  // What a fault in this phase does: in the program a run-time error, in the
  // exit procedures an end with the code so far; before the program and once
  // over, the host's default.
  void Enter(RunPhase phase) { phase_ = static_cast<sig_atomic_t>(phase); }
  // SIGTERM or SIGHUP if one ended the run, else 0.
  int termination() const { return termination_; }

  // The run-time error code of a fault signal, 0 for any other signal.
  static int16_t ErrorCodeOf(int signal);
  // The place of a code address in the program image: offset div 65536 and
  // offset mod 65536 of its distance from the image's load address, so that
  // `addr2line -e vedigra 0xSSSSOOOO` names the source line; 0000:0000 for an
  // address outside the image's code.
  static runtime::CodeAddress ImageAddress(uintptr_t address);

 private:
  static void OnSignal(int signal, siginfo_t* info, void* context);
  void Install();
  void Uninstall();

  Runtime& runtime_;
  bool installed_ = false;
  FaultTrap* previousArmed_ = nullptr;
  pthread_t runThread_{};
  sigjmp_buf landing_;
  volatile sig_atomic_t phase_ = static_cast<sig_atomic_t>(RunPhase::kOver);
  volatile sig_atomic_t termination_ = 0;
};

}  // namespace pc
