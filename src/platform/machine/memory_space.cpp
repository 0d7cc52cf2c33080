#include "platform/machine/memory_space.h"

#include <cstdlib>
#include <new>

#include "platform/machine/machine.h"

namespace pc {

// The PC's memory starts as zeros. calloc gives a block this large as fresh
// pages from the kernel, which are zero already: nothing is written, and a
// page costs something only when the PC first touches it (most never are).
Memory::Memory(Machine&) : bytes_(static_cast<uint8_t*>(std::calloc(kSize, 1))) {
  if (!bytes_) throw std::bad_alloc();
}

void Memory::FreeBytes::operator()(uint8_t* bytes) const { std::free(bytes); }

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
