/*
 * Decodes an attribute byte into display traits, matching two special colour pairs before the
 * general case.
 */
#include "frontend/shared/cell_look.h"

namespace frontend {

CellLook MonochromeLook(uint8_t attribute, bool blinkEnabled) {
  int foreground = attribute & 0x07;
  int background = attribute >> 4 & 0x07;
  bool bright = (attribute & 0x08) != 0;
  CellLook look;
  // Bits 3 and 7 are masked out, so 88h is invisible too, and never blinks.
  if (foreground == 0 && background == 0) {
    look.invisible = true;
    return look;
  }
  if (foreground == 0 && background == 7) {
    look.reverse = true;
    look.dim = bright;
  } else {
    look.underline = foreground == 1;
    look.intense = bright;
  }
  look.blink = blinkEnabled && (attribute & 0x80) != 0;
  return look;
}

}  // namespace frontend
