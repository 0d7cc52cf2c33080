// The program's run-time support (platform/runtime.h) on the current machine's.

#include "platform/machine/machine.h"
#include "platform/machine/runtime_support.h"
#include "platform/runtime.h"

namespace runtime {

namespace {
// Looked up afresh on each call and not kept, so a call acts on whichever machine is current at
// that moment.
pc::Runtime& Current() { return pc::CurrentMachine().runtime(); }
}  // namespace

ExitProcedure GetExitProcedure() { return Current().ExitProcedure(); }
void SetExitProcedure(ExitProcedure procedure) { Current().SetExitProcedure(procedure); }
int16_t ExitCode() { return Current().ExitCode(); }
void SetExitCode(int16_t code) { Current().SetExitCode(code); }
bool HasErrorAddress() { return Current().HasErrorAddress(); }
CodeAddress ErrorAddress() { return Current().ErrorAddress(); }
void ClearErrorAddress() { Current().ClearErrorAddress(); }
// Does not return: the exception that Runtime::Halt throws unwinds the caller, and code after the
// call is skipped.
void Halt(int16_t code) { Current().Halt(code); }

}  // namespace runtime
