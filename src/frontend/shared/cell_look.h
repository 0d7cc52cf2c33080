#pragma once

// How the monochrome display shows a text attribute: in a terminal (the SGR
// of terminal/sgr.h) and on the page's canvas alike.

#include <cstdint>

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

}  // namespace frontend
