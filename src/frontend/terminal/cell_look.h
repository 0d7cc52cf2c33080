#pragma once

// How the monochrome display shows a text attribute, and the SGR sequence
// that shows it so in a terminal.

#include <cstdint>
#include <string>

namespace frontend {

struct CellLook {
  bool invisible = false;  // drawn as a blank
  bool reverse = false;
  bool dim = false;
  bool underline = false;
  bool intense = false;
  bool blink = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// Invisible: 00h 08h 80h 88h. Reverse: 70h F0h, dim with bit 3 (78h F8h).
// Underline: foreground bits 001. Intense: bit 3. Blink: bit 7, when the
// card lets it blink. Everything else is normal video.
CellLook MonochromeLook(uint8_t attribute, bool blinkEnabled);

// Appends the SGR sequence of a look, starting from 0: ESC [ 0 ; ... m.
void AppendSgr(const CellLook& look, std::string& out);

}  // namespace frontend
