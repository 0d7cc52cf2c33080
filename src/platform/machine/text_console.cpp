/*
 * Puts characters and attributes straight into video memory and leaves the cursor's position to
 * the BIOS, so printing a character reads that position, fills a cell and stores the new position
 * back. Start comes first in a run, since it takes the mode and attribute from the screen as it
 * stands. Callers give 1-based coordinates, and cursor positions count from the window's corner,
 * while cells and the BIOS cursor are 0-based on the whole screen. Keys come from BIOS keystrokes,
 * and tones go out through the port bus to the speaker.
 */
#include "platform/machine/text_console.h"

#include <cstring>

#include "platform/frontend.h"
#include "platform/keystrokes.h"
#include "platform/machine/bios_firmware.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory_space.h"
#include "platform/machine/port_bus.h"
#include "platform/machine/runtime_support.h"
#include "platform/machine/speaker.h"

namespace pc {

namespace {

constexpr uint8_t kBlinkBit = 0x80;
constexpr uint16_t kCtrlBreak = 0x0000;
constexpr int16_t kBreakExitCode = 255;

constexpr uint16_t kBellHertz = 800;
constexpr uint16_t kBellMilliseconds = 100;

constexpr uint8_t kChannel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr uint8_t kSpeakerOn = Speaker::kGate | Speaker::kSpeakerData;

}  // namespace

TextConsole::TextConsole(Machine& machine) : machine_(machine) {}

void TextConsole::Start() {
  Bios& bios = machine_.bios();
  startupMode_ = bios.VideoMode();
  window_ = {1, 1, kScreenColumns, kScreenRows};
  uint8_t row, column;
  bios.GetCursorPosition(row, column);
  // Output continues in the colours found under the cursor, without blink: a cell with 87h gives
  // 07h.
  attribute_ = static_cast<uint8_t>(Cell(column, row)[1] & ~kBlinkBit);
  breakCheck_ = true;
  // Snow shows only on a colour adapter in its text modes; this PC has no
  // EGA or VGA that would be free of it.
  snowCheck_ = startupMode_ <= 3 && bios.ColourAdapter();
  scanCodePending_ = false;
}

uint8_t* TextConsole::Cell(int column, int row) {
  return machine_.memory().Far(machine_.bios().ScreenSegment(),
                               static_cast<uint16_t>((row * kScreenColumns + column) * 2));
}

void TextConsole::SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  // A rectangle that is empty or off the screen is ignored, leaving both window and cursor as they
  // were.
  if (left < 1 || top < 1 || left > right || top > bottom || right > kScreenColumns ||
      bottom > kScreenRows)
    return;
  window_ = {left, top, right, bottom};
  MoveCursor(1, 1);
}

void TextConsole::ClearWindow() {
  for (int row = window_.top - 1; row < window_.bottom; ++row)
    for (int column = window_.left - 1; column < window_.right; ++column) {
      uint8_t* cell = Cell(column, row);
      cell[0] = ' ';
      cell[1] = attribute_;
    }
  MoveCursor(1, 1);
}

void TextConsole::MoveCursor(uint8_t column, uint8_t row) {
  if (column < 1 || row < 1 || column > window_.right - window_.left + 1 ||
      row > window_.bottom - window_.top + 1)
    return;
  // Window edge and argument are both 1-based, hence the 2: with the window's top at 5, row 1
  // becomes screen row 4.
  machine_.bios().SetCursorPosition(static_cast<uint8_t>(window_.top - 2 + row),
                                    static_cast<uint8_t>(window_.left - 2 + column));
}

uint8_t TextConsole::CursorColumn() const {
  uint8_t row, column;
  machine_.bios().GetCursorPosition(row, column);
  return static_cast<uint8_t>(column - window_.left + 2);
}

uint8_t TextConsole::CursorRow() const {
  uint8_t row, column;
  machine_.bios().GetCursorPosition(row, column);
  return static_cast<uint8_t>(row - window_.top + 2);
}

void TextConsole::Write(char character) {
  // Recorded ahead of the bell check, so the last words keep BEL characters too.
  machine_.runtime().RecordLastWord(character);
  if (character == '\a') {
    Bell();
    return;
  }
  Bios& bios = machine_.bios();
  uint8_t row, column;
  bios.GetCursorPosition(row, column);
  int x = column, y = row;
  const int left = window_.left - 1, right = window_.right - 1, bottom = window_.bottom - 1;
  switch (character) {
    case '\r':
      x = left;
      break;
    case '\n':
      ++y;
      break;
    case '\b':
      if (x > left) --x;
      break;
    default: {
      uint8_t* cell = Cell(x, y);
      cell[0] = static_cast<uint8_t>(character);
      cell[1] = attribute_;
      // The wrap happens as soon as the last column is filled, so a character in the window's
      // bottom right cell scrolls the window at once.
      if (++x > right) {
        x = left;
        ++y;
      }
    }
  }
  if (y > bottom) {
    ScrollUp();
    y = bottom;
  }
  bios.SetCursorPosition(static_cast<uint8_t>(y), static_cast<uint8_t>(x));
}

void TextConsole::Write(std::string_view text) {
  for (char c : text) Write(c);
}

void TextConsole::ScrollUp() {
  const int left = window_.left - 1, width = window_.right - window_.left + 1;
  // Going from the top down, each row is read before it is overwritten. A window one row high
  // skips the loop and is just blanked.
  for (int row = window_.top - 1; row < window_.bottom - 1; ++row)
    std::memmove(Cell(left, row), Cell(left, row + 1), 2 * static_cast<std::size_t>(width));
  for (int column = left; column < left + width; ++column) {
    uint8_t* cell = Cell(column, window_.bottom - 1);
    cell[0] = ' ';
    cell[1] = attribute_;
  }
}

void TextConsole::SetTextColour(uint8_t colour) {
  // Any bit above the low four turns into blink: 14h becomes 84h. The background in bits 4-6 is
  // kept, so attribute 1Fh then becomes 94h.
  if (colour & 0xF0) colour = (colour & 0x0F) | kBlinkBit;
  attribute_ = (attribute_ & 0x70) | colour;
}

char TextConsole::ReadKey() {
  if (scanCodePending_) {
    scanCodePending_ = false;
    return static_cast<char>(pendingScanCode_);
  }
  uint16_t key = machine_.bios().ReadKeystroke();
  // Halt throws, so no key is returned here.
  if (key == kCtrlBreak && breakCheck_) machine_.runtime().Halt(kBreakExitCode);
  uint8_t character = keystroke::Character(key);
  if (character == 0) {
    // An extended key takes two calls: this one returns 0 and the next returns the scan code.
    // KeyPressed reports true in between.
    scanCodePending_ = true;
    pendingScanCode_ = keystroke::ScanCode(key);
  }
  return static_cast<char>(character);
}

bool TextConsole::KeyPressed() {
  uint16_t key;
  return scanCodePending_ || machine_.bios().PeekKeystroke(key);
}

void TextConsole::ToneOn(uint16_t hertz) {
  if (hertz == 0) return;
  uint32_t divisor = Speaker::kTimerHertz / hertz;
  // Below 19 Hz the divisor no longer fits the 16-bit count; 18 Hz would need 66287.
  if (divisor > 0xFFFF) divisor = 0xFFFF;
  PortBus& ports = machine_.ports();
  // The control word must precede the count, because it discards the loaded count and sets the
  // low-then-high order. For 800 Hz the divisor is 1491, or 05D3h, sent as D3h and then 05h.
  ports.Out(Speaker::kTimerControlPort, kChannel2SquareWave);
  ports.Out(Speaker::kCountPort, static_cast<uint8_t>(divisor));
  ports.Out(Speaker::kCountPort, static_cast<uint8_t>(divisor >> 8));
  ports.Out(Speaker::kSystemControlPort, ports.In(Speaker::kSystemControlPort) | kSpeakerOn);
}

void TextConsole::ToneOff() {
  PortBus& ports = machine_.ports();
  ports.Out(Speaker::kSystemControlPort,
            static_cast<uint8_t>(ports.In(Speaker::kSystemControlPort) & ~kSpeakerOn));
}

void TextConsole::Delay(uint16_t milliseconds) {
  machine_.frontend().Delay(machine_, milliseconds);
}

void TextConsole::Bell() {
  // The bell uses the same channel as the program's tones, so a tone already sounding is replaced
  // and is silent afterwards.
  ToneOn(kBellHertz);
  Delay(kBellMilliseconds);
  ToneOff();
}

}  // namespace pc
