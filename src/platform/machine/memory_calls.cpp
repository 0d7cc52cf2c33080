// The program's address space (platform/memory.h): the current machine's memory.

#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"
#include "platform/memory.h"

namespace memory {

uint8_t* Far(uint16_t segment, uint16_t offset) {
  return pc::CurrentMachine().memory().Far(segment, offset);
}

}  // namespace memory
