// Placeholder until the selector lands: Esc leaves.
#include "selector/selector.h"

#include "platform/text_console.h"

void SetSelectorLayout(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                       uint8_t) {}

Text<255> SelectFile(const Text<79>&, const Text<14>&, FileHook, KeyHook) {
  while (crt::ReadKey() != 27) {
  }
  return "!";
}
