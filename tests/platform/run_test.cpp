// RunProgram: how a run ends, its exit procedure and exit code, run-time
// errors from exceptions and from host faults, termination signals.

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "frontend/scripted/scripted_pc.h"
#include "platform/crt.h"
#include "platform/machine/fault_trap.h"
#include "platform/machine/runtime_support.h"
#include "platform/runtime.h"

namespace pc {
namespace {

// Runs small programs to their end and checks the exit code, the screen and the runtime's last
// words. A program may return, halt, throw, fault or be sent a signal; the runtime turns that into
// a code, calls the exit procedure if one is set, and adds its own error line if an error address
// is still set after that. A frontend abort and a termination signal skip the exit procedure. The
// run counter is global, so the fixture clears it before each test, while several runs within one
// test add up.
int exitProcedureRuns = 0;

void CountingExit() {
  ++exitProcedureRuns;
  crt::Write("bye\r\n");
}

// The shell's kind of report: its own text, the address cleared, code 1.
void ReportingExit() {
  crt::Write("report ");
  // The code must be read before SetExitCode replaces it: the text shows 217 while the run returns
  // 1.
  crt::Write(std::to_string(runtime::ExitCode()));
  crt::Write("\r\n");
  runtime::ClearErrorAddress();
  runtime::SetExitCode(1);
  runtime::SetExitProcedure(nullptr);
}

void Returns() {
  runtime::SetExitProcedure(CountingExit);
  crt::Write("hello\r\n");
}

void HaltsWith5() {
  runtime::SetExitProcedure(CountingExit);
  runtime::Halt(5);
}

void Throws() { throw std::runtime_error("boom"); }

void ThrowsWithReport() {
  runtime::SetExitProcedure(ReportingExit);
  throw std::logic_error("boom");
}

// The outcome depends on the frontend: with an empty key script the wait throws RunAborted, and
// with BlockingFrontend it stays in read() until a signal ends the run.
void ReadsAKey() { crt::ReadKey(); }

class RunTest : public testing::Test {
 protected:
  void SetUp() override { exitProcedureRuns = 0; }
};

TEST_F(RunTest, ReturningIsHaltZeroAndRunsTheExitProcedure) {
  frontend::ScriptedPc pc;
  EXPECT_EQ(pc.Run(Returns), 0);
  EXPECT_EQ(exitProcedureRuns, 1);
  EXPECT_EQ(pc.TextRow(1).substr(0, 5), "hello");
  EXPECT_EQ(pc.TextRow(2).substr(0, 3), "bye");
  // The last words start where the program ended, so "hello" is on the screen but not in them.
  EXPECT_EQ(pc.machine().runtime().LastWords(), "bye\r\n");
}

TEST_F(RunTest, HaltRunsTheExitProcedureAndKeepsTheCode) {
  frontend::ScriptedPc pc;
  EXPECT_EQ(pc.Run(HaltsWith5), 5);
  EXPECT_EQ(exitProcedureRuns, 1);
  EXPECT_FALSE(pc.machine().runtime().HasErrorAddress());
}

void ThrowsWithExit() {
  runtime::SetExitProcedure(CountingExit);
  Throws();
}

TEST_F(RunTest, AnExceptionIsRunTimeError217AndTheRuntimeReportsIt) {
  frontend::ScriptedPc pc;
  EXPECT_EQ(pc.Run(Throws), 217);
  EXPECT_EQ(pc.TextRow(1).substr(0, 32), "Runtime error 217 at 0000:0000. ");
  EXPECT_EQ(pc.machine().runtime().LastWords(), "Runtime error 217 at 0000:0000.\r\n");

  // An exit procedure that leaves the address set: the runtime's line follows its own.
  EXPECT_EQ(pc.Run(ThrowsWithExit), 217);
  EXPECT_EQ(exitProcedureRuns, 1);
  EXPECT_EQ(pc.machine().runtime().LastWords(), "bye\r\nRuntime error 217 at 0000:0000.\r\n");
}

TEST_F(RunTest, AnExitProcedureThatClearsTheAddressSilencesTheRuntime) {
  frontend::ScriptedPc pc;
  EXPECT_EQ(pc.Run(ThrowsWithReport), 1);
  EXPECT_EQ(pc.machine().runtime().LastWords(), "report 217\r\n");
  EXPECT_EQ(pc.TextRow(2).substr(0, 10), std::string(10, ' '));
}

void SecondExit() { crt::Write("second "); }
void FirstExit() {
  crt::Write("first ");
  // Installing a successor from inside an exit procedure is what makes the chain: the runtime goes
  // on calling until none is set, up to a limit.
  runtime::SetExitProcedure(SecondExit);
}
void ChainsExits() { runtime::SetExitProcedure(FirstExit); }

void ReinstallsItself() {
  ++exitProcedureRuns;
  runtime::SetExitProcedure(ReinstallsItself);
}
void LoopsExits() { runtime::SetExitProcedure(ReinstallsItself); }

void HaltsInExit() { runtime::Halt(7); }
void HaltsTwice() {
  runtime::SetExitProcedure(HaltsInExit);
  runtime::Halt(3);
}

TEST_F(RunTest, ExitProceduresChainAndEnd) {
  frontend::ScriptedPc chained;
  EXPECT_EQ(chained.Run(ChainsExits), 0);
  EXPECT_EQ(chained.machine().runtime().LastWords(), "first second ");

  frontend::ScriptedPc looping;
  EXPECT_EQ(looping.Run(LoopsExits), 0);
  EXPECT_GT(exitProcedureRuns, 1);
  EXPECT_LE(exitProcedureRuns, 100) << "an exit procedure that reinstalls itself must not hang";

  frontend::ScriptedPc halting;
  EXPECT_EQ(halting.Run(HaltsTwice), 7);
}

TEST_F(RunTest, FrontendAbortPassesThroughWithoutTheExitProcedure) {
  frontend::ScriptedPc pc;
  runtime::SetExitProcedure(CountingExit);
  // The script is empty, so ReadKey throws. Unlike other exceptions, RunAborted is not turned into
  // code 217 but reaches the caller.
  EXPECT_THROW(pc.Run(ReadsAKey), RunAborted);
  EXPECT_EQ(exitProcedureRuns, 0);
}

TEST_F(RunTest, EachRunStartsFresh) {
  frontend::ScriptedPc pc;
  EXPECT_EQ(pc.Run(Throws), 217);
  EXPECT_EQ(pc.Run(Returns), 0);
  EXPECT_FALSE(pc.machine().runtime().HasErrorAddress());
  EXPECT_EQ(pc.machine().runtime().LastWords(), "bye\r\n");
}

// Host faults, caught as the launcher has them caught. The faults are meant,
// so the sanitizers (make sanitize) leave them to the trap.

int* volatile nowhere = nullptr;
// Being volatile, the divisor and the pointer above hide their values from the compiler, which
// must then emit the faulting instructions.
volatile int zero = 0;
volatile int sink = 12345;

// noinline also keeps each function's code in one place of its own, which the test of the fault
// address relies on.
#define MEANT_FAULT __attribute__((noinline, no_sanitize("address", "undefined")))
MEANT_FAULT void WritesThroughNull() { *nowhere = 1; }
MEANT_FAULT void DividesByZero() { sink = sink / zero; }  // 1 / x compiles to no division
void ExecutesATrap() { __builtin_trap(); }
void Aborts() { std::abort(); }
void RaisesBusError() { raise(SIGBUS); }

volatile int depth = 0;
MEANT_FAULT int Recurses(int n) {
  volatile char frame[512];
  frame[0] = static_cast<char>(n);
  if (depth >= 0) depth = depth + 1;
  // The addition after the call keeps this from becoming a loop by tail call, and the volatile
  // frame makes each level use at least 512 bytes. The test of depth hides from the compiler that
  // the recursion has no end.
  return depth >= 0 ? Recurses(n + 1) + frame[0] : 0;
}
void OverflowsTheStack() { sink = Recurses(0); }

MachineSetup Catching() { return MachineSetup{.catchFaults = true}; }

// Puts the segment in the upper 16 bits, so 0001:0005 becomes 10005h. This is not the segment * 16
// sum of a real-mode address; it serves to compare places in the image.
uint32_t Linear(runtime::CodeAddress address) {
  return static_cast<uint32_t>(address.segment) << 16 | address.offset;
}

TEST_F(RunTest, HostFaultsBecomeRunTimeErrors) {
  struct Case {
    void (*program)();
    int code;
    bool addressInImage;
  };
  // abort and raise send their signals from inside the C library, so the address reported for them
  // is zero. It still counts as set, and the error line is still written.
  for (Case c : {Case{WritesThroughNull, 216, true}, Case{DividesByZero, 200, true},
                 Case{ExecutesATrap, 218, true}, Case{Aborts, 219, false},
                 Case{RaisesBusError, 204, false}, Case{OverflowsTheStack, 216, true}}) {
    frontend::ScriptedPc pc(Catching());
    EXPECT_EQ(pc.Run(c.program), c.code);
    Runtime& runtime = pc.machine().runtime();
    ASSERT_TRUE(runtime.HasErrorAddress()) << c.code;
    std::string line = std::string("Runtime error ") + std::to_string(c.code) + " at ";
    EXPECT_EQ(runtime.LastWords().substr(0, line.size()), line);
    EXPECT_EQ(Linear(runtime.ErrorAddress()) != 0, c.addressInImage) << c.code;
  }
}

TEST_F(RunTest, FaultAddressIsTheInstructionsPlaceInTheImage) {
  frontend::ScriptedPc pc(Catching());
  EXPECT_EQ(pc.Run(WritesThroughNull), 216);
  uint32_t start = Linear(FaultTrap::ImageAddress(reinterpret_cast<uintptr_t>(&WritesThroughNull)));
  uint32_t at = Linear(pc.machine().runtime().ErrorAddress());
  EXPECT_NE(start, 0u);
  EXPECT_GE(at, start);
  EXPECT_LT(at, start + 64) << "inside WritesThroughNull";
}

void FaultsInExit() { WritesThroughNull(); }
void HaltsThenFaultsInExit() {
  runtime::SetExitProcedure(FaultsInExit);
  crt::Write("x");
  runtime::Halt(3);
}
void WritesThenFaults() {
  crt::Write("partial ");
  WritesThroughNull();
}
void FaultsThenFaultsInExit() {
  runtime::SetExitProcedure(WritesThenFaults);
  WritesThroughNull();
}

TEST_F(RunTest, AFaultInTheExitProcedureEndsWithTheCodeSoFar) {
  frontend::ScriptedPc halted(Catching());
  EXPECT_EQ(halted.Run(HaltsThenFaultsInExit), 3);

  frontend::ScriptedPc faulted(Catching());
  EXPECT_EQ(faulted.Run(FaultsThenFaultsInExit), 216);
  // The second fault ends the run at once: the first code stays, and no error line follows the
  // partial text.
  EXPECT_EQ(faulted.machine().runtime().LastWords(), "partial ");
}

int hookedSignal = 0;
void RecordSignal(int signal) { hookedSignal = signal; }

TEST_F(RunTest, FatalSignalHookIsCalledFirst) {
  frontend::ScriptedPc pc(Catching());
  hookedSignal = 0;
  pc.machine().runtime().SetFatalSignalHook(RecordSignal);
  EXPECT_EQ(pc.Run(WritesThroughNull), 216);
  EXPECT_EQ(hookedSignal, SIGSEGV);
}

void Terminates() {
  runtime::SetExitProcedure(CountingExit);
  raise(SIGTERM);
}
void HangsUp() {
  runtime::SetExitProcedure(CountingExit);
  raise(SIGHUP);
}

TEST_F(RunTest, TerminationEndsTheRunWithoutItsReport) {
  frontend::ScriptedPc term(Catching());
  EXPECT_EQ(term.Run(Terminates), 128 + SIGTERM);
  frontend::ScriptedPc hup(Catching());
  EXPECT_EQ(hup.Run(HangsUp), 128 + SIGHUP);
  EXPECT_EQ(exitProcedureRuns, 0);
}

// A frontend that blocks in read() for a key, as a terminal does.
class BlockingFrontend : public frontend::ScriptedFrontend {
 public:
  BlockingFrontend() { EXPECT_EQ(pipe(pipe_), 0); }
  ~BlockingFrontend() override {
    close(pipe_[0]);
    close(pipe_[1]);
  }
  // Blocks because the pipe stays empty while its write end is open; closing that end would make
  // read return 0. The run has to leave from inside read, since a return from it fails the
  // expectation.
  void AwaitKey(Machine&) override {
    char byte;
    blocked = true;
    EXPECT_EQ(read(pipe_[0], &byte, 1), 1) << "nothing is ever written";
  }
  std::atomic<bool> blocked = false;

 private:
  int pipe_[2];
};

TEST_F(RunTest, TerminationReachesARunBlockedOnAKey) {
  // From another process, or taken by a thread other than the run's.
  for (bool otherThreadTakesIt : {false, true}) {
    BlockingFrontend frontend;
    MachineSetup setup = Catching();
    setup.frontend = &frontend;
    Machine machine(setup);
    std::thread sender([&] {
      while (!frontend.blocked) usleep(1000);
      // The flag is set just before read, so this pause gives the run time to get into the call.
      usleep(20000);
      if (otherThreadTakesIt) {
        raise(SIGTERM);
      } else {
        // A signal sent to the process may go to any thread that does not block it. Blocking all
        // of them here leaves SIGTERM to the run's thread, whereas raise above delivers it to this
        // one.
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        kill(getpid(), SIGTERM);
      }
    });
    int code = RunProgram(machine, ReadsAKey);
    sender.join();
    EXPECT_EQ(code, 128 + SIGTERM) << otherThreadTakesIt;
  }
}

TEST_F(RunTest, HandlersArePutBackAfterTheRun) {
  struct sigaction before {
  }, after{};
  sigaction(SIGSEGV, nullptr, &before);
  {
    // The inner block destroys the PC before the second query, so the handler is compared after
    // both the run and the machine are gone.
    frontend::ScriptedPc pc(Catching());
    pc.Run(Returns);
  }
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(before.sa_handler, after.sa_handler);
}

}  // namespace
}  // namespace pc
