#pragma once

// The BIOS services the program calls.

#include <cstdint>

namespace bios {

// INT 10h, video.
// clang-format off
void SetVideoMode(uint8_t mode);                        // AH=00h: 7 is 80x25 monochrome text
void SetCursorShape(uint16_t shape);                    // AH=01h: CH first scan line, CL last; 2000h hides it
void SetCursorPosition(uint8_t row, uint8_t column);    // AH=02h, page 0, 0-based
void GetCursorPosition(uint8_t& row, uint8_t& column);  // AH=03h, page 0, 0-based
uint8_t GetVideoMode();                                 // AH=0Fh
// clang-format on

// INT 11h, the equipment list word.
uint16_t EquipmentList();

// INT 16h, keyboard. A keystroke is the scan code in the high byte and the
// character code in the low byte; an extended key has character code 0.
uint16_t ReadKeystroke();                 // AH=00h: waits for a key and takes it
bool PeekKeystroke(uint16_t& keystroke);  // AH=01h: whether a key waits, and which; leaves it there

}  // namespace bios
