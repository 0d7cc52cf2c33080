#include "platform/machine/memory_space.h"

#include "platform/machine/machine.h"

namespace pc {

Memory::Memory(Machine&) : bytes_(new uint8_t[kSize]()) {}

uint16_t Memory::Word(uint16_t segment, uint16_t offset) const {
  const uint8_t* at = Far(segment, offset);
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

void Memory::SetWord(uint16_t segment, uint16_t offset, uint16_t value) {
  uint8_t* at = Far(segment, offset);
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace pc
