#pragma once

// The PC's real-mode address space, as the program sees it.

#include <cstdint>

namespace memory {

// The byte at segment:offset, as the CPU forms the address (segment x 16 +
// offset, 20 bits, plus the 64 KB just above 1 MB that FFFF:FFFF reaches).
// The bytes from there to the end of the space are contiguous, so a block of
// up to 64 KB may be used through the returned pointer.
uint8_t* Far(uint16_t segment, uint16_t offset);

}  // namespace memory
