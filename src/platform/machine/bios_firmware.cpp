/*
 * Carries out the video, equipment and keyboard services by keeping their state in the machine's
 * memory and passing the visible part on to the display card through the port bus. PowerOn fills
 * the data area first, then picks the video mode from the equipment word it has just stored. A
 * mode set stores the mode and the column count before it places the cursor, since the address
 * calculations read both back from memory. Keystrokes enter a ring of words at the tail through
 * TypeKey and leave at the head through ReadKeystroke, with the frontend asked for keys on the
 * way.
 */
#include "platform/machine/bios_firmware.h"

#include <array>

#include "platform/frontend.h"
#include "platform/machine/hercules_card.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"
#include "platform/machine/port_bus.h"

namespace pc {

namespace {

// This only goes into the data area for programs that look the port up there; WriteCrtc uses the
// card's own ports in every mode.
constexpr uint16_t kColourCrtcPort = 0x3D4;

constexpr uint8_t kDontClear = 0x80;  // AL bit 7 of a mode set keeps the screen
// Attribute 07h in the high byte, a space (20h) in the low byte.
constexpr uint16_t kBlankCell = 0x0720;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

// What a text mode programs: the mode control value, the CRTC's R0 to R11,
// the screen's segment and where the card starts showing it.
struct TextMode {
  uint8_t mode;
  uint8_t modeControl;
  std::array<uint8_t, 12> crtc;
  uint16_t segment;
  uint16_t crtcPort;
  uint16_t cursorShape;
};

// The colour modes show on our card as its text screen from B800:0000, the
// start address pointing 8000h bytes into its memory.
constexpr uint16_t kColourSegment = 0xB800;
// The CRTC counts in words of two bytes, so 8000h bytes become 4000h.
constexpr uint16_t kColourDisplayStart = 0x4000;

// The place in the array is the register number. The last two values, R10 and R11, hold only until
// SetVideoMode sets the mode's own cursor shape.
constexpr std::array<uint8_t, 12> kMonochromeCrtc = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                                     0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};

constexpr std::array<TextMode, 3> kTextModes = {{
    {2, 0x2D, kMonochromeCrtc, kColourSegment, kColourCrtcPort, 0x0607},
    {3, 0x29, kMonochromeCrtc, kColourSegment, kColourCrtcPort, 0x0607},
    {7, 0x29, kMonochromeCrtc, HerculesCard::kSegment, HerculesCard::kCrtcIndexPort, 0x0B0C},
}};

// The result points into the constant table, so it stays valid; it is null for a mode the table
// lacks.
const TextMode* FindTextMode(uint8_t mode) {
  for (const TextMode& m : kTextModes)
    if (m.mode == mode) return &m;
  return nullptr;
}

}  // namespace

Bios::Bios(Machine& machine) : machine_(machine) {}

uint16_t Bios::DataWord(uint16_t offset) const {
  return machine_.memory().Word(bda::kSegment, offset);
}

void Bios::SetDataWord(uint16_t offset, uint16_t value) {
  machine_.memory().SetWord(bda::kSegment, offset, value);
}

void Bios::PowerOn() {
  Memory& memory = machine_.memory();
  SetDataWord(bda::kEquipment, machine_.setup().equipment);
  SetDataWord(bda::kMemorySize, 640);
  // Equal head and tail mean an empty buffer.
  SetDataWord(bda::kKeyboardHead, bda::kKeyboardBuffer);
  SetDataWord(bda::kKeyboardTail, bda::kKeyboardBuffer);
  SetDataWord(bda::kKeyboardBufferStart, bda::kKeyboardBuffer);
  SetDataWord(bda::kKeyboardBufferStop, bda::kKeyboardBufferEnd);
  for (uint16_t at = bda::kKeyboardBuffer; at < bda::kKeyboardBufferEnd; at += 2)
    memory.SetWord(bda::kSegment, at, 0);
  // ColourAdapter reads the equipment word back from memory, so that word has to be stored before
  // this.
  SetVideoMode(ColourAdapter() ? 3 : 7);
}

// The index goes out first because the data port writes to the register selected last.
void Bios::WriteCrtc(uint8_t index, uint8_t value) {
  machine_.ports().Out(HerculesCard::kCrtcIndexPort, index);
  machine_.ports().Out(HerculesCard::kCrtcDataPort, value);
}

// The CRTC keeps its word values high byte first: WriteCrtcWord(12, 0x4000) puts 40h in R12 and
// 00h in R13.
void Bios::WriteCrtcWord(uint8_t index, uint16_t value) {
  WriteCrtc(index, static_cast<uint8_t>(value >> 8));
  WriteCrtc(static_cast<uint8_t>(index + 1), static_cast<uint8_t>(value));
}

// Follows the mode byte in the data area, so a mode set has to store the new mode before it asks
// for this.
uint16_t Bios::DisplayStart() const {
  return ScreenSegment() == HerculesCard::kSegment ? 0 : kColourDisplayStart;
}

// Bit 7 is taken off only for the lookup: 83h finds mode 3, and the bit is tested again further
// down to leave the screen's text alone.
void Bios::SetVideoMode(uint8_t requested) {
  const TextMode* mode = FindTextMode(static_cast<uint8_t>(requested & ~kDontClear));
  if (!mode) return;  // a mode this PC has no adapter for: nothing changes

  PortBus& ports = machine_.ports();
  Memory& memory = machine_.memory();
  // Video off while the controller is reprogrammed; the configuration switch
  // stays as it is.
  ports.Out(HerculesCard::kModeControlPort,
            static_cast<uint8_t>(mode->modeControl & ~HerculesCard::kVideoEnable));
  for (std::size_t i = 0; i < mode->crtc.size(); ++i)
    WriteCrtc(static_cast<uint8_t>(i), mode->crtc[i]);

  // Stored before the start address and the cursor are set: DisplayStart and Columns read these
  // values back, and would otherwise answer for the previous mode.
  memory.SetByte(bda::kSegment, bda::kVideoMode, mode->mode);
  SetDataWord(bda::kColumns, kTextColumns);
  SetDataWord(bda::kPageSize, 0x1000);
  SetDataWord(bda::kPageStart, 0);
  // All eight pages start at the top left, though the cursor services here use only the first
  // page's word.
  for (uint16_t page = 0; page < 8; ++page)
    SetDataWord(static_cast<uint16_t>(bda::kCursorPositions + 2 * page), 0);
  memory.SetByte(bda::kSegment, bda::kActivePage, 0);
  SetDataWord(bda::kCrtcPort, mode->crtcPort);
  memory.SetByte(bda::kSegment, bda::kModeControl, mode->modeControl);
  memory.SetByte(bda::kSegment, bda::kPalette, mode->mode == 7 ? 0 : 0x30);

  WriteCrtcWord(12, DisplayStart());
  SetCursorPosition(0, 0);
  SetCursorShape(mode->cursorShape);

  if (!(requested & kDontClear)) {
    // 80 x 25 gives 2000 cells, 4000 bytes from the start of the segment.
    for (int cell = 0; cell < kTextColumns * kTextRows; ++cell)
      memory.SetWord(mode->segment, static_cast<uint16_t>(cell * 2), kBlankCell);
  }
  // The full control value comes last, so the picture returns only once the registers and the
  // screen are ready.
  ports.Out(HerculesCard::kModeControlPort, mode->modeControl);
}

void Bios::SetCursorShape(uint16_t shape) {
  WriteCrtc(10, static_cast<uint8_t>(shape >> 8));
  WriteCrtc(11, static_cast<uint8_t>(shape));
  SetDataWord(bda::kCursorShape, shape);
}

// Row 2, column 5 is stored as 0205h. The CRTC gets a cell address counted from the card's memory
// start: 2 * 80 + 5 = 165 (A5h) in mode 7, and 40A5h in modes 2 and 3.
void Bios::SetCursorPosition(uint8_t row, uint8_t column) {
  SetDataWord(bda::kCursorPositions, static_cast<uint16_t>(row << 8 | column));
  WriteCrtcWord(14, static_cast<uint16_t>(DisplayStart() + row * Columns() + column));
}

// Answers from the data area, not from the CRTC, so a position a program wrote there itself is
// what comes back.
void Bios::GetCursorPosition(uint8_t& row, uint8_t& column) const {
  uint16_t position = DataWord(bda::kCursorPositions);
  row = static_cast<uint8_t>(position >> 8);
  column = static_cast<uint8_t>(position);
}

uint8_t Bios::VideoMode() const { return machine_.memory().Byte(bda::kSegment, bda::kVideoMode); }

uint8_t Bios::Columns() const { return static_cast<uint8_t>(DataWord(bda::kColumns)); }

uint16_t Bios::CursorShape() const { return DataWord(bda::kCursorShape); }

uint16_t Bios::ScreenSegment() const {
  return VideoMode() == 7 ? HerculesCard::kSegment : kColourSegment;
}

uint16_t Bios::EquipmentList() const { return DataWord(bda::kEquipment); }

// An equipment word with 20h in these bits gives 2, a colour adapter; 30h gives 3, which is
// monochrome and leads PowerOn to mode 7.
bool Bios::ColourAdapter() const {
  uint8_t adapter = (EquipmentList() >> 4) & 3;
  return adapter == 1 || adapter == 2;
}

bool Bios::KeyWaiting() const {
  return DataWord(bda::kKeyboardHead) != DataWord(bda::kKeyboardTail);
}

namespace {

// Slots are words, so from 3Ch the next would be 3Eh, the end, and it wraps to 1Eh.
uint16_t NextSlot(uint16_t at) {
  at = static_cast<uint16_t>(at + 2);
  return at >= bda::kKeyboardBufferEnd ? bda::kKeyboardBuffer : at;
}

}  // namespace

bool Bios::TypeKey(uint16_t keystroke) {
  uint16_t tail = DataWord(bda::kKeyboardTail);
  uint16_t next = NextSlot(tail);
  // One slot stays unused: if the tail caught up with the head, a full buffer would look empty to
  // KeyWaiting.
  if (next == DataWord(bda::kKeyboardHead)) return false;
  machine_.memory().SetWord(bda::kSegment, tail, keystroke);
  SetDataWord(bda::kKeyboardTail, next);
  return true;
}

uint16_t Bios::ReadKeystroke() {
  while (!KeyWaiting()) machine_.frontend().AwaitKey(machine_);
  // The frontend may return without a key having arrived, which is why the wait above tests the
  // buffer again each time.
  uint16_t head = DataWord(bda::kKeyboardHead);
  uint16_t keystroke = machine_.memory().Word(bda::kSegment, head);
  SetDataWord(bda::kKeyboardHead, NextSlot(head));
  return keystroke;
}

// Lets the frontend deliver a key first, then copies the one at the head without moving the head,
// so the next ReadKeystroke returns the same key.
bool Bios::PeekKeystroke(uint16_t& keystroke) {
  machine_.frontend().PollKey(machine_);
  if (!KeyWaiting()) return false;
  keystroke = machine_.memory().Word(bda::kSegment, DataWord(bda::kKeyboardHead));
  return true;
}

}  // namespace pc
