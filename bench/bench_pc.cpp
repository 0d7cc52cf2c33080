// The bench PC's services: DOS reads from the served file, one memory block
// for the ImageBuffer, and a card and a view that do nothing.

#include "bench_pc.h"

#include <cstring>

#include "display/display.h"
#include "platform/dos.h"
#include "platform/memory.h"

namespace {

constexpr uint16_t kServedHandle = 5;  // the first handle after DOS's standard five
constexpr uint16_t kImageBufferSegment = 0x1000;
constexpr std::size_t kMemorySize = 0x110000;  // 1 MB and the 64 KB above it

uint8_t Memory[kMemorySize];

const uint8_t* ServedBytes = nullptr;
std::size_t ServedSize = 0;
std::size_t ServedPosition = 0;

}  // namespace

namespace bench {

void ServeFile(const uint8_t* bytes, std::size_t size) {
  ServedBytes = bytes;
  ServedSize = size;
  ServedPosition = 0;
}

void SeekServedFile(std::size_t offset) {
  ServedPosition = offset < ServedSize ? offset : ServedSize;
}

const uint8_t* ImageBufferBytes() { return memory::Far(kImageBufferSegment, 0); }

}  // namespace bench

namespace dos {

uint16_t Open(const char*, uint8_t, uint16_t& handle) {
  ServedPosition = 0;
  handle = kServedHandle;
  return kOk;
}

uint16_t Close(uint16_t) { return kOk; }

uint16_t Read(uint16_t, uint8_t* buffer, uint16_t count, uint16_t& bytesRead) {
  std::size_t left = ServedSize - ServedPosition;
  bytesRead = static_cast<uint16_t>(left < count ? left : count);
  std::memcpy(buffer, ServedBytes + ServedPosition, bytesRead);
  ServedPosition += bytesRead;
  return kOk;
}

uint16_t AllocateMemory(uint16_t, uint16_t& segment) {
  segment = kImageBufferSegment;
  return kOk;
}

uint16_t FreeMemory(uint16_t) { return kOk; }

}  // namespace dos

namespace memory {

uint8_t* Far(uint16_t segment, uint16_t offset) {
  return Memory + (static_cast<std::size_t>(segment) << 4) + offset;
}

}  // namespace memory

// The view ends at once: the bench times the load, not the screen.
void GraphicsModeOn() {}
void TextModeOn() {}
void ViewImage() {}
