#pragma once

// The text console: a window onto the 80x25 text screen, the BIOS cursor,
// the current attribute, key reading with extended keys, the Ctrl-Break and
// snow-check settings, and the speaker's tones. Characters go straight into
// video memory, at B000h in mode 7 and B800h otherwise. The crt:: calls of
// platform/crt.h (crt_calls.cpp) act on the current machine's console.

#include <cstdint>
#include <string_view>

#include "platform/crt.h"

namespace pc {

class Machine;

class TextConsole {
 public:
  static constexpr uint8_t kScreenColumns = 80;
  static constexpr uint8_t kScreenRows = 25;

  explicit TextConsole(Machine& machine);

  void Start();

  crt::WindowRect Window() const { return window_; }
  void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
  void ClearWindow();

  void MoveCursor(uint8_t column, uint8_t row);
  uint8_t CursorColumn() const;
  uint8_t CursorRow() const;

  void Write(char character);
  void Write(std::string_view text);

  uint8_t Attribute() const { return attribute_; }
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
  void SetTextColour(uint8_t colour);

  char ReadKey();
  bool KeyPressed();

  uint8_t StartupMode() const { return startupMode_; }
  bool BreakCheck() const { return breakCheck_; }
  void SetBreakCheck(bool on) { breakCheck_ = on; }
  // Start() decides it from the adapter and the mode (off on the monochrome
  // PC); a test that wants the snow-free copying sets it here after Start().
  bool SnowCheck() const { return snowCheck_; }
  void SetSnowCheck(bool on) { snowCheck_ = on; }

  void ToneOn(uint16_t hertz);
  void ToneOff();
  void Delay(uint16_t milliseconds);

 private:
  uint8_t* Cell(int column, int row);  // 0-based screen coordinates
  void ScrollUp();
  void Bell();

  Machine& machine_;
  uint8_t startupMode_ = 7;
  crt::WindowRect window_{1, 1, kScreenColumns, kScreenRows};
  uint8_t attribute_ = 0x07;
  bool breakCheck_ = true;
  bool snowCheck_ = false;
  bool scanCodePending_ = false;
  uint8_t pendingScanCode_ = 0;
};

}  // namespace pc
