#pragma once

// The run-time support of one run: exit procedure, exit code, error address,
// Halt, the text the run wrote while it ended ("last words"), and the hook a
// launcher gives for fatal signals. The runtime:: calls of platform/runtime.h
// act on the current machine's Runtime.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/runtime.h"

namespace pc {

class Machine;

// What runtime::Halt throws to unwind the program to RunProgram. Not a
// std::exception: nothing in the program catches it by accident.
struct ProgramHalted {};

class Runtime {
 public:
  // Called first, on the signal's own stack, when a fatal signal (a fault,
  // SIGTERM or SIGHUP) arrives during a run with setup.catchFaults. It gets
  // the signal number and may do only what is async-signal-safe: restore the
  // terminal with write() and tcsetattr(), nothing that allocates or locks.
  using FatalSignalHook = void (*)(int signal);

  explicit Runtime(Machine& machine);

  // A fresh run: no exit procedure, code 0, no error address, no last words.
  void Start();

  runtime::ExitProcedure ExitProcedure() const { return exitProcedure_; }
  void SetExitProcedure(runtime::ExitProcedure procedure) { exitProcedure_ = procedure; }
  int16_t ExitCode() const { return exitCode_; }
  void SetExitCode(int16_t code) { exitCode_ = code; }
  bool HasErrorAddress() const { return hasErrorAddress_; }
  runtime::CodeAddress ErrorAddress() const { return errorAddress_; }
  void ClearErrorAddress() {
    hasErrorAddress_ = false;
    errorAddress_ = {0, 0};
  }
  // A run-time error: the code and where it happened.
  void SetRunError(int16_t code, runtime::CodeAddress address) {
    exitCode_ = code;
    errorAddress_ = address;
    hasErrorAddress_ = true;
  }

  [[noreturn]] void Halt(int16_t code);

  // What the console wrote while the run ended (its exit procedures and the
  // runtime's own line): code page 437 bytes as written, CR LF included, kept
  // after the run so that a launcher can repeat them in the user's terminal
  // once it has given the terminal back. The first 4096 bytes are kept.
  std::string_view LastWords() const { return {lastWords_.data(), lastWordsLength_}; }
  void StartLastWords() {
    recording_ = true;
    lastWordsLength_ = 0;
  }
  void StopLastWords() { recording_ = false; }
  void RecordLastWord(char c) {
    if (recording_ && lastWordsLength_ < lastWords_.size()) lastWords_[lastWordsLength_++] = c;
  }

  void SetFatalSignalHook(FatalSignalHook hook) { fatalSignalHook_ = hook; }
  FatalSignalHook fatalSignalHook() const { return fatalSignalHook_; }

 private:
  runtime::ExitProcedure exitProcedure_ = nullptr;
  int16_t exitCode_ = 0;
  bool hasErrorAddress_ = false;
  runtime::CodeAddress errorAddress_{0, 0};
  bool recording_ = false;
  std::array<char, 4096> lastWords_{};
  std::size_t lastWordsLength_ = 0;
  FatalSignalHook fatalSignalHook_ = nullptr;
};

}  // namespace pc
