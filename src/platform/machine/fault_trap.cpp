/*
 * Catches fatal signals during a run and sends the run's thread back to the landing point. Install
 * puts OnSignal on every signal of the two tables and saves the host's actions, which Uninstall
 * puts back. A handler gets no pointer to its trap, so OnSignal finds it through `armed`, then
 * decides by signal, thread and phase whether to pass the signal on, note it, leave it to the
 * default action or jump.
 */
#include "platform/machine/fault_trap.h"

#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>

#include <algorithm>
#include <array>

#include "platform/machine/machine.h"
#include "platform/machine/runtime_support.h"

namespace pc {

namespace {

struct FaultCode {
  int signal;
  int16_t code;
};
constexpr std::array<FaultCode, 5> kFaultCodes = {{
    {SIGFPE, 200},
    {SIGBUS, 204},
    {SIGSEGV, 216},
    {SIGILL, 218},
    {SIGABRT, 219},
}};
constexpr std::array<int, 2> kTerminations = {SIGTERM, SIGHUP};

FaultTrap* armed = nullptr;

// The handlers run here, so that a stack overflow can still be reported.
alignas(16) char alternateStack[1 << 16];
stack_t previousStack;
struct sigaction previousActions[kFaultCodes.size() + kTerminations.size()];

// Faults take slots 0 to 4 of previousActions and terminations 5 and 6. Install and Uninstall both
// walk this way, so each signal gets its own saved action back.
template <typename F>
void ForEachSignal(F f) {
  std::size_t i = 0;
  for (const FaultCode& fault : kFaultCodes) f(fault.signal, previousActions[i++]);
  for (int signal : kTerminations) f(signal, previousActions[i++]);
}

// The program image: the executable's load address and its code segments.
struct ImageCode {
  uintptr_t base = 0, first = 0, last = 0;
};

ImageCode FindImageCode() {
  ImageCode image;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* found = static_cast<ImageCode*>(data);
        found->base = info->dlpi_addr;
        // Starts above every address, so that the minimum works and an image without a code
        // segment gives an empty range.
        found->first = UINTPTR_MAX;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& header = info->dlpi_phdr[i];
          if (header.p_type != PT_LOAD || !(header.p_flags & PF_X)) continue;
          found->first = std::min<uintptr_t>(found->first, info->dlpi_addr + header.p_vaddr);
          found->last =
              std::max<uintptr_t>(found->last, info->dlpi_addr + header.p_vaddr + header.p_memsz);
        }
        return 1;  // the first object is the executable
      },
      &image);
  return image;
}

const ImageCode& Image() {
  static const ImageCode image = FindImageCode();
  return image;
}

uintptr_t InstructionPointer(void* context) {
  auto* machineContext = &static_cast<ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
  return static_cast<uintptr_t>(machineContext->gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(machineContext->pc);
#else
  (void)machineContext;
  return 0;
#endif
}

bool IsTermination(int signal) {
  return std::find(kTerminations.begin(), kTerminations.end(), signal) != kTerminations.end();
}

}  // namespace

int16_t FaultTrap::ErrorCodeOf(int signal) {
  for (const FaultCode& fault : kFaultCodes)
    if (fault.signal == signal) return fault.code;
  return 0;
}

runtime::CodeAddress FaultTrap::ImageAddress(uintptr_t address) {
  const ImageCode& image = Image();
  // A jump through a bad pointer can fault outside the image, hence the range check. Inside it, an
  // offset of 12345h becomes 0001:2345.
  if (address < image.first || address >= image.last) return {0, 0};
  uintptr_t offset = address - image.base;
  return {static_cast<uint16_t>(offset >> 16), static_cast<uint16_t>(offset)};
}

FaultTrap::FaultTrap(Machine& machine) : runtime_(machine.runtime()) {
  if (machine.setup().catchFaults) Install();
}

FaultTrap::~FaultTrap() {
  if (installed_) Uninstall();
}

void FaultTrap::Install() {
  Image();  // found now, never inside a handler
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  // An alternate stack belongs to the calling thread alone, so the trap has to be built on the
  // thread that makes the run.
  sigaltstack(&stack, &previousStack);

  struct sigaction action {};
  action.sa_sigaction = &FaultTrap::OnSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // No other signal that can be blocked interrupts the handler. The jump out of it skips the usual
  // restoring of the mask, so the landing point must have saved it, hence the 1 in sigsetjmp.
  sigfillset(&action.sa_mask);
  ForEachSignal(
      [&](int signal, struct sigaction& previous) { sigaction(signal, &action, &previous); });
  runThread_ = pthread_self();
  previousArmed_ = armed;
  armed = this;
  installed_ = true;
}

void FaultTrap::Uninstall() {
  // The handlers go first, while their stack and `armed` are still in place for a signal that
  // arrives meanwhile.
  ForEachSignal(
      [](int signal, struct sigaction& previous) { sigaction(signal, &previous, nullptr); });
  sigaltstack(&previousStack, nullptr);
  armed = previousArmed_;
  installed_ = false;
}

void FaultTrap::OnSignal(int signal, siginfo_t*, void* context) {
  FaultTrap* trap = armed;
  bool termination = IsTermination(signal);
  if (trap && termination && !pthread_equal(pthread_self(), trap->runThread_)) {
    // Sent to the process and taken by another thread: the run's thread ends it.
    pthread_kill(trap->runThread_, signal);
    return;
  }
  // kOver is also the phase a new trap starts in, so this holds before the program too.
  bool over = trap && trap->phase_ == static_cast<sig_atomic_t>(RunPhase::kOver);
  if (trap && termination && over) {
    if (!trap->termination_) trap->termination_ = signal;  // the run is ending anyway
    return;
  }
  if (!trap || over || !pthread_equal(pthread_self(), trap->runThread_)) {
    // Not a fault of the run: the host's own action, once the handler returns.
    if (trap && trap->runtime_.fatalSignalHook()) trap->runtime_.fatalSignalHook()(signal);
    ::signal(signal, SIG_DFL);
    // The handler's full mask holds the signal back, so it strikes only after the return.
    raise(signal);
    return;
  }
  if (Runtime::FatalSignalHook hook = trap->runtime_.fatalSignalHook()) hook(signal);
  // A fault in the exit procedures meets neither branch and leaves the error code as it is.
  if (termination)
    trap->termination_ = signal;
  else if (trap->phase_ == static_cast<sig_atomic_t>(RunPhase::kProgram))
    trap->runtime_.SetRunError(ErrorCodeOf(signal), ImageAddress(InstructionPointer(context)));
  // After a fault, returning could run the same instruction into it again.
  siglongjmp(trap->landing_, 1);
}

}  // namespace pc
