#pragma once

// The real-mode address space: 1 MB plus the 64 KB just above it that
// FFFF:FFFF reaches. Every device that maps memory (the BIOS data area, the
// Hercules card's 64 KB at B000h, DOS's blocks) works in this one array.

#include <cstdint>
#include <memory>

namespace pc {

class Machine;

class Memory {
 public:
  static constexpr uint32_t kSize = 0x110000;

  explicit Memory(Machine& machine);

  static constexpr uint32_t Linear(uint16_t segment, uint16_t offset) {
    return static_cast<uint32_t>(segment) * 16 + offset;
  }

  uint8_t* At(uint32_t linear) { return &bytes_[linear]; }
  const uint8_t* At(uint32_t linear) const { return &bytes_[linear]; }
  uint8_t* Far(uint16_t segment, uint16_t offset) { return At(Linear(segment, offset)); }
  const uint8_t* Far(uint16_t segment, uint16_t offset) const {
    return At(Linear(segment, offset));
  }

  uint8_t Byte(uint16_t segment, uint16_t offset) const { return *Far(segment, offset); }
  void SetByte(uint16_t segment, uint16_t offset, uint8_t value) { *Far(segment, offset) = value; }
  // Words are little-endian, as the CPU stores them.
  uint16_t Word(uint16_t segment, uint16_t offset) const;
  void SetWord(uint16_t segment, uint16_t offset, uint16_t value);

 private:
  struct FreeBytes {
    void operator()(uint8_t* bytes) const;
  };
  std::unique_ptr<uint8_t[], FreeBytes> bytes_;
};

}  // namespace pc
