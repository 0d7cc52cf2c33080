// Placeholder until the view lands: polls the keyboard until Esc.
#include "display/display.h"
#include "platform/bios.h"

void ViewImage() {
  for (;;) {
    uint16_t key;
    if (bios::PeekKeystroke(key) && bios::ReadKeystroke() == 0x011B) return;
  }
}
