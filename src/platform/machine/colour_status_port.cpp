/*
 * Answers reads of one port with 09h and 00h in turn, starting with 09h, and ignores writes.
 */
#include "platform/machine/colour_status_port.h"

#include "platform/machine/machine.h"

namespace pc {

ColourStatusPort::ColourStatusPort(Machine& machine) {
  machine.ports().Connect(kPort, kPort, *this);
}

uint8_t ColourStatusPort::In(uint16_t) { return (++reads_ & 1) ? 0x09 : 0x00; }

void ColourStatusPort::Out(uint16_t, uint8_t) {}

}  // namespace pc
