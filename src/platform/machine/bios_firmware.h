#pragma once

// The BIOS: power-on, the video service (INT 10h) for the monochrome text
// mode 7 and the colour text modes 2 and 3, the equipment list (INT 11h), the
// keyboard service (INT 16h) and its circular buffer in the data area.
//
// Its state is the data area at 0040:0000, as on the PC: a program that reads
// or writes those bytes sees and changes what the BIOS uses.

#include <cstdint>

namespace pc {

class Machine;

namespace bda {  // offsets in the BIOS data area, segment 0040h
inline constexpr uint16_t kSegment = 0x0040;
inline constexpr uint16_t kEquipment = 0x10;
inline constexpr uint16_t kMemorySize = 0x13;
inline constexpr uint16_t kKeyboardHead = 0x1A;
inline constexpr uint16_t kKeyboardTail = 0x1C;
inline constexpr uint16_t kKeyboardBuffer = 0x1E;  // 16 words, to 003Dh
inline constexpr uint16_t kKeyboardBufferEnd = 0x3E;
inline constexpr uint16_t kVideoMode = 0x49;
inline constexpr uint16_t kColumns = 0x4A;
inline constexpr uint16_t kPageSize = 0x4C;
inline constexpr uint16_t kPageStart = 0x4E;
inline constexpr uint16_t kCursorPositions = 0x50;  // 8 words, column low, row high
inline constexpr uint16_t kCursorShape = 0x60;      // word: last line low, first line high
inline constexpr uint16_t kActivePage = 0x62;
inline constexpr uint16_t kCrtcPort = 0x63;
inline constexpr uint16_t kModeControl = 0x65;
inline constexpr uint16_t kPalette = 0x66;
inline constexpr uint16_t kKeyboardBufferStart = 0x80;
inline constexpr uint16_t kKeyboardBufferStop = 0x82;
}  // namespace bda

class Bios {
 public:
  explicit Bios(Machine& machine);

  // The power-on self test's outcome: the data area filled in and the video
  // mode set as the equipment word says (7 for monochrome, 3 for an 80x25
  // colour adapter).
  void PowerOn();

  // INT 10h.
  void SetVideoMode(uint8_t mode);
  void SetCursorShape(uint16_t shape);
  void SetCursorPosition(uint8_t row, uint8_t column);
  void GetCursorPosition(uint8_t& row, uint8_t& column) const;
  uint8_t VideoMode() const;
  uint8_t Columns() const;
  uint16_t CursorShape() const;
  // The segment of the text screen in the current mode: B000h or B800h.
  uint16_t ScreenSegment() const;

  // INT 11h.
  uint16_t EquipmentList() const;
  // Bits 4-5 of the equipment word tell of a colour adapter, 40x25 or 80x25.
  bool ColourAdapter() const;

  // INT 16h.
  uint16_t ReadKeystroke();
  bool PeekKeystroke(uint16_t& keystroke);

  // The keyboard's side of the buffer: 15 keystrokes fit; false when full.
  bool TypeKey(uint16_t keystroke);
  bool KeyWaiting() const;

 private:
  uint16_t DataWord(uint16_t offset) const;
  void SetDataWord(uint16_t offset, uint16_t value);
  void WriteCrtc(uint8_t index, uint8_t value);
  void WriteCrtcWord(uint8_t index, uint16_t value);
  // The CRTC's start address of the text screen, in words, for the mode.
  uint16_t DisplayStart() const;

  Machine& machine_;
};

}  // namespace pc
