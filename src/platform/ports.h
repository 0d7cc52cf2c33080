#pragma once

// I/O ports and the CPU's interrupt flag, as the program uses them.

#include <cstdint>

namespace ports {

uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);

}  // namespace ports

namespace cpu {

// CLI and STI. Nothing on this PC interrupts the program, but the flag is
// kept so that a test can see the pairs balance.
void DisableInterrupts();
void EnableInterrupts();

}  // namespace cpu
