#pragma once

// crt, the text console: the program's window onto the 80x25 screen, its cursor
// and current attribute, its keyboard, and the speaker's tones.
// Coordinates are 1-based; cursor positions are relative to the window.

#include <cstdint>
#include <string_view>

namespace crt {

struct WindowRect {
  uint8_t left, top, right, bottom;  // screen coordinates of its outermost cells
};

// Starts the console: takes the BIOS video mode as the start-up mode, the
// whole screen as the window, and as current attribute the one of the cell
// under the cursor with the blink bit cleared. Run once before the program.
void Start();

WindowRect GetWindow();
// Ignored when not on the screen; otherwise the cursor goes to the window's top left.
void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
void ClearWindow();  // blanks in the current attribute; the cursor goes to the window's top left

void MoveCursor(uint8_t column, uint8_t row);  // ignored outside the window
uint8_t CursorColumn();
uint8_t CursorRow();

// Writes at the cursor in the current attribute. The cursor advances, wraps to
// the next row after the window's right edge, and the window scrolls up after
// its bottom row. CR, LF, BS and BEL act as controls; every other byte is a
// character.
void Write(char character);
void Write(std::string_view text);

uint8_t Attribute();
void SetAttribute(uint8_t attribute);
// The text colour rule: a value with any of bits 4-7 set is reduced to its low
// four bits with bit 7 added; then attribute := (attribute AND 70h) OR value.
void SetTextColour(uint8_t colour);

// A key: an ordinary key gives its character code; an extended key gives 0,
// and the next call gives its scan code.
char ReadKey();
bool KeyPressed();

uint8_t StartupMode();
bool BreakCheck();
void SetBreakCheck(bool on);
// On only for a colour graphics adapter in a colour text mode (0 to 3).
bool SnowCheck();

void ToneOn(uint16_t hertz);
void ToneOff();
void Delay(uint16_t milliseconds);

}  // namespace crt
