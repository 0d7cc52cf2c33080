#pragma once

// The PC: its devices, its firmware and DOS, wired together. One Machine is
// "the current machine" at a time (MachineScope); the program's service calls
// (platform/*.h, made in machine/*_calls.cpp, one file for each) act on it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/monitor.h"

namespace pc {

class Frontend;
class Memory;
class PortBus;
class HerculesCard;
class ColourStatusPort;
class Speaker;
class Bios;
class HostDrives;
class DosKernel;
class TextConsole;
class Runtime;

struct DriveMount {
  char letter;                // 'A' to 'Z'
  std::string hostDirectory;  // the host directory that is the drive's root
};

struct MachineSetup {
  Frontend* frontend = nullptr;  // required
  // DOS drives. C: is the host's root directory unless a mount says otherwise;
  // a letter without a mount is an invalid drive.
  std::vector<DriveMount> drives;
  // The host directory that is DOS's current directory of C: (and C: the
  // current drive). Empty: the root of C:.
  std::string startDirectory;
  // Paragraphs DOS can hand out to the program.
  uint16_t freeParagraphs = 0x8000;
  // DOS's extended Ctrl-Break checking as the program finds it.
  bool extendedBreak = false;
  // The BIOS equipment list word (INT 11h): one diskette drive, 80x25 monochrome.
  uint16_t equipment = 0x0031;
  // Turn host faults (SIGSEGV, SIGFPE, ...) into run-time errors of the program.
  // Only a launcher sets this: tests leave the host's own handlers alone.
  bool catchFaults = false;
};

class Machine {
 public:
  explicit Machine(MachineSetup setup);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineSetup& setup() const { return setup_; }
  Frontend& frontend() { return *setup_.frontend; }

  Memory& memory() { return *memory_; }
  const Memory& memory() const { return *memory_; }
  PortBus& ports() { return *ports_; }
  HerculesCard& card() { return *card_; }
  const HerculesCard& card() const { return *card_; }
  ColourStatusPort& colourStatus() { return *colourStatus_; }
  Speaker& speaker() { return *speaker_; }
  Bios& bios() { return *bios_; }
  HostDrives& drives() { return *drives_; }
  DosKernel& dos() { return *dos_; }
  TextConsole& console() { return *console_; }
  Runtime& runtime() { return *runtime_; }

  // What the monitor shows now (the card's scan-out).
  void ScanOut(MonitorPicture& picture) const;
  // A keystroke typed at the keyboard, into the BIOS buffer; false when full.
  bool TypeKey(uint16_t keystroke);
  // Whether the BIOS keyboard buffer holds a keystroke.
  bool KeyWaiting() const;

 private:
  MachineSetup setup_;
  std::unique_ptr<Memory> memory_;
  std::unique_ptr<PortBus> ports_;
  std::unique_ptr<HerculesCard> card_;
  std::unique_ptr<ColourStatusPort> colourStatus_;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<Bios> bios_;
  std::unique_ptr<HostDrives> drives_;
  std::unique_ptr<DosKernel> dos_;
  std::unique_ptr<TextConsole> console_;
  std::unique_ptr<Runtime> runtime_;
};

// The machine the program's service calls act on.
Machine& CurrentMachine();

class MachineScope {
 public:
  explicit MachineScope(Machine& machine);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

// Runs a program on the machine as DOS would: starts the runtime and the text
// console, calls the program, and ends it through the exit procedure however
// it stops (a return, runtime::Halt, a run-time error). Returns the exit code.
// RunAborted from the frontend passes through to the caller.
int RunProgram(Machine& machine, void (*program)());

// A run that the host stopped from outside, where no signal handler can
// reach (a trap of the WebAssembly code, caught by the page): ends it as a
// run-time error with the code, at address 0000:0000, through the exit
// procedure as RunProgram would. Returns the exit code.
int EndRunAfterTrap(Machine& machine, int16_t code);

}  // namespace pc
