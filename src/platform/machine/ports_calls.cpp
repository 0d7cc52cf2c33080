// The program's ports and interrupt flag (platform/ports.h) on the current
// machine's port bus.

#include "platform/machine/machine.h"
#include "platform/machine/port_bus.h"
#include "platform/ports.h"

namespace ports {

uint8_t In(uint16_t port) { return pc::CurrentMachine().ports().In(port); }
void Out(uint16_t port, uint8_t value) { pc::CurrentMachine().ports().Out(port, value); }

}  // namespace ports

namespace cpu {

void DisableInterrupts() { pc::CurrentMachine().ports().DisableInterrupts(); }
void EnableInterrupts() { pc::CurrentMachine().ports().EnableInterrupts(); }

}  // namespace cpu
