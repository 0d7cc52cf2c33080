// The program's DOS services (platform/dos.h) on the current machine's DOS.

#include "platform/dos.h"
#include "platform/machine/dos_kernel.h"
#include "platform/machine/machine.h"

namespace dos {
namespace {

// Found anew for each call, so handles and searches belong to the machine that was current when
// they were made.
pc::DosKernel& Kernel() { return pc::CurrentMachine().dos(); }

}  // namespace

bool GetExtendedBreak() { return Kernel().GetExtendedBreak(); }
void SetExtendedBreak(bool on) { Kernel().SetExtendedBreak(on); }
uint8_t GetCurrentDrive() { return Kernel().GetCurrentDrive(); }

// The return value is the DOS error code; the handle is written only when that is dos::kOk.
uint16_t Open(const char* name, uint8_t accessMode, uint16_t& handle) {
  return Kernel().Open(name, accessMode, handle);
}
uint16_t Close(uint16_t handle) { return Kernel().Close(handle); }
uint16_t Read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& bytesRead) {
  return Kernel().Read(handle, buffer, count, bytesRead);
}

// The reference to an array of 64 makes the compiler refuse a buffer of another size.
uint16_t GetCurrentDirectory(uint8_t drive, char (&directory)[64]) {
  return Kernel().GetCurrentDirectory(drive, directory);
}
uint16_t FindFirst(const char* pattern, uint8_t attributes, FindData& found) {
  return Kernel().FindFirst(pattern, attributes, found);
}
// Takes the record FindFirst filled, because its search field tells the kernel which search to go
// on with.
uint16_t FindNext(FindData& found) { return Kernel().FindNext(found); }

uint16_t AllocateMemory(uint16_t paragraphs, uint16_t& segment) {
  return Kernel().AllocateMemory(paragraphs, segment);
}
uint16_t FreeMemory(uint16_t segment) { return Kernel().FreeMemory(segment); }

}  // namespace dos
