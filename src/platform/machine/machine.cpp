/*
 * Builds the PC's devices and keeps track of which machine is current. The constructor creates
 * each part with a reference to the machine, then powers on the BIOS; screen and keyboard calls
 * are passed on to the card and the BIOS. MachineScope sets the pointer that CurrentMachine reads.
 */
#include "platform/machine/machine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine/bios_firmware.h"
#include "platform/machine/colour_status_port.h"
#include "platform/machine/dos_kernel.h"
#include "platform/machine/hercules_card.h"
#include "platform/machine/host_drives.h"
#include "platform/machine/memory_space.h"
#include "platform/machine/port_bus.h"
#include "platform/machine/runtime_support.h"
#include "platform/machine/speaker.h"
#include "platform/machine/text_console.h"

namespace pc {

namespace {
Machine* current = nullptr;
}  // namespace

Machine::Machine(MachineSetup setup) : setup_(std::move(setup)) {
  if (!setup_.frontend) {
    std::fprintf(stderr, "pc::Machine: the setup names no frontend\n");
    std::abort();
  }
  // Until a part is created its accessor dereferences a null pointer, so a part's constructor may
  // use only those made above it.
  memory_ = std::make_unique<Memory>(*this);
  ports_ = std::make_unique<PortBus>(*this);
  card_ = std::make_unique<HerculesCard>(*this);
  colourStatus_ = std::make_unique<ColourStatusPort>(*this);
  speaker_ = std::make_unique<Speaker>(*this);
  bios_ = std::make_unique<Bios>(*this);
  drives_ = std::make_unique<HostDrives>(*this);
  dos_ = std::make_unique<DosKernel>(*this);
  console_ = std::make_unique<TextConsole>(*this);
  runtime_ = std::make_unique<Runtime>(*this);
  bios_->PowerOn();
}

Machine::~Machine() = default;

void Machine::ScanOut(MonitorPicture& picture) const { card_->ScanOut(picture); }

bool Machine::TypeKey(uint16_t keystroke) { return bios_->TypeKey(keystroke); }

bool Machine::KeyWaiting() const { return bios_->KeyWaiting(); }

Machine& CurrentMachine() {
  if (!current) {
    std::fprintf(stderr, "pc::CurrentMachine: a service was called with no machine in scope\n");
    std::abort();
  }
  return *current;
}

// Scopes nest: each remembers the machine it displaced, so they must end in reverse order. The
// machine is not owned and must outlive its scope.
MachineScope::MachineScope(Machine& machine) : previous_(current) { current = &machine; }

MachineScope::~MachineScope() { current = previous_; }

}  // namespace pc
