// The program's BIOS services (platform/bios.h) on the current machine's BIOS.

#include "platform/bios.h"
#include "platform/machine/bios_firmware.h"
#include "platform/machine/machine.h"

namespace bios {

// Every call asks for the current machine again and passes its arguments on unchanged, so these
// functions keep no state and follow whichever machine is current at that moment.
void SetVideoMode(uint8_t mode) { pc::CurrentMachine().bios().SetVideoMode(mode); }
void SetCursorShape(uint16_t shape) { pc::CurrentMachine().bios().SetCursorShape(shape); }
void SetCursorPosition(uint8_t row, uint8_t column) {
  pc::CurrentMachine().bios().SetCursorPosition(row, column);
}
void GetCursorPosition(uint8_t& row, uint8_t& column) {
  pc::CurrentMachine().bios().GetCursorPosition(row, column);
}
uint8_t GetVideoMode() { return pc::CurrentMachine().bios().VideoMode(); }
uint16_t EquipmentList() { return pc::CurrentMachine().bios().EquipmentList(); }
uint16_t ReadKeystroke() { return pc::CurrentMachine().bios().ReadKeystroke(); }
// The result says whether a key was waiting; on false the caller's keystroke keeps the value it
// had.
bool PeekKeystroke(uint16_t& keystroke) {
  return pc::CurrentMachine().bios().PeekKeystroke(keystroke);
}

}  // namespace bios
