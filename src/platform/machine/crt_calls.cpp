// The program's text console (platform/crt.h) on the current machine's console.

#include "platform/crt.h"
#include "platform/machine/machine.h"
#include "platform/machine/text_console.h"

namespace crt {

namespace {
// Looked up afresh for each call instead of being kept in a variable, so the console functions
// below always reach the machine that is current when they are called.
pc::TextConsole& Console() { return pc::CurrentMachine().console(); }
}  // namespace

void Start() { Console().Start(); }
WindowRect GetWindow() { return Console().Window(); }
// The window's edges go through as given; nothing is checked or adjusted at this level.
void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  Console().SetWindow(left, top, right, bottom);
}
void ClearWindow() { Console().ClearWindow(); }
// The column comes first here, while bios::SetCursorPosition takes the row first; swapped
// arguments would still compile, as both are bytes.
void MoveCursor(uint8_t column, uint8_t row) { Console().MoveCursor(column, row); }
uint8_t CursorColumn() { return Console().CursorColumn(); }
uint8_t CursorRow() { return Console().CursorRow(); }
void Write(char character) { Console().Write(character); }
// Shares its name with the single-character version, so the argument's type picks the console
// method.
void Write(std::string_view text) { Console().Write(text); }
uint8_t Attribute() { return Console().Attribute(); }
void SetAttribute(uint8_t attribute) { Console().SetAttribute(attribute); }
void SetTextColour(uint8_t colour) { Console().SetTextColour(colour); }
char ReadKey() { return Console().ReadKey(); }
bool KeyPressed() { return Console().KeyPressed(); }
uint8_t StartupMode() { return Console().StartupMode(); }
bool BreakCheck() { return Console().BreakCheck(); }
void SetBreakCheck(bool on) { Console().SetBreakCheck(on); }
bool SnowCheck() { return Console().SnowCheck(); }
void ToneOn(uint16_t hertz) { Console().ToneOn(hertz); }
void ToneOff() { Console().ToneOff(); }
void Delay(uint16_t milliseconds) { Console().Delay(milliseconds); }

}  // namespace crt
