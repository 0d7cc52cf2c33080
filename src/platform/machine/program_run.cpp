// RunProgram: a program's run from start to exit code, as DOS and the
// runtime see it through.

#include <csetjmp>
#include <cstdio>

#include "platform/frontend.h"
#include "platform/machine/fault_trap.h"
#include "platform/machine/machine.h"
#include "platform/machine/runtime_support.h"
#include "platform/machine/text_console.h"

namespace pc {

namespace {

constexpr int16_t kExceptionErrorCode = 217;
// An exit procedure may install another; this many in a row is a loop.
constexpr int kMaxExitProcedures = 64;

void RunBody(Machine& machine, void (*program)()) {
  Runtime& runtime = machine.runtime();
  try {
    machine.console().Start();
    program();
    runtime.SetExitCode(0);  // falling off the end is Halt(0)
    runtime.ClearErrorAddress();
  } catch (const ProgramHalted&) {
  } catch (const RunAborted&) {
    throw;
  } catch (...) {
    runtime.SetRunError(kExceptionErrorCode, {0, 0});
  }
}

// Each exit procedure is taken out before it runs, so that it may put back
// the one it replaced. False when one failed: the run ends with the code so far.
bool RunExitProcedures(Runtime& runtime) {
  for (int i = 0; i < kMaxExitProcedures; ++i) {
    runtime::ExitProcedure procedure = runtime.ExitProcedure();
    if (!procedure) return true;
    runtime.SetExitProcedure(nullptr);
    try {
      procedure();
    } catch (const ProgramHalted&) {
    } catch (const RunAborted&) {
      throw;
    } catch (...) {
      return false;
    }
  }
  return true;
}

void WriteRunErrorLine(TextConsole& console, const Runtime& runtime) {
  char line[48];
  runtime::CodeAddress at = runtime.ErrorAddress();
  std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X.\r\n", runtime.ExitCode(),
                at.segment, at.offset);
  console.Write(line);
}

// The run's end: its exit procedures, and the runtime's own line for an
// error they left standing, kept as the last words.
void EndRun(Machine& machine) {
  Runtime& runtime = machine.runtime();
  runtime.StartLastWords();
  if (RunExitProcedures(runtime) && runtime.HasErrorAddress())
    WriteRunErrorLine(machine.console(), runtime);
  runtime.StopLastWords();
}

}  // namespace

int EndRunAfterTrap(Machine& machine, int16_t code) {
  MachineScope scope(machine);
  machine.runtime().SetRunError(code, {0, 0});
  EndRun(machine);
  return static_cast<uint8_t>(machine.runtime().ExitCode());
}

int RunProgram(Machine& machine, void (*program)()) {
  MachineScope scope(machine);
  Runtime& runtime = machine.runtime();
  runtime.Start();
  FaultTrap trap(machine);

  // A phase is entered only once its landing point is set. A termination
  // before that is just recorded, and the body does not start.
  if (sigsetjmp(trap.landing(), 1) == 0) {
    trap.Enter(RunPhase::kProgram);
    if (!trap.termination()) RunBody(machine, program);
  }
  if (trap.termination()) return 128 + trap.termination();

  runtime.StartLastWords();
  if (sigsetjmp(trap.landing(), 1) == 0) {
    trap.Enter(RunPhase::kExitProcedures);
    if (RunExitProcedures(runtime) && runtime.HasErrorAddress())
      WriteRunErrorLine(machine.console(), runtime);
  }
  trap.Enter(RunPhase::kOver);
  runtime.StopLastWords();
  if (trap.termination()) return 128 + trap.termination();
  return static_cast<uint8_t>(runtime.ExitCode());
}

}  // namespace pc
