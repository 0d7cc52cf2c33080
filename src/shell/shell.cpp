// Placeholder until the shell lands.
#include "shell/shell.h"

#include "selector/selector.h"

void ProgramMain() {
  // The result is only compared with "!", so a chosen path is dropped and selection starts again.
  while (SelectFile("", "*.GIF", nullptr, nullptr) != "!") {
  }
}
bool ConfirmImage(const Text<255>&, const Text<4>&, uint16_t, uint16_t, uint16_t) { return true; }
std::string_view LoadResultMessage(LoadResult) { return {}; }
