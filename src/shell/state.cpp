#include "shell/state.h"

namespace shell {

ImageSettings imageSettings;
bool soundOn = true;
uint16_t paramRow = 0;

KeyHook keyHook = nullptr;
FileHook fileHook = nullptr;
InfoHook infoHook = nullptr;

}  // namespace shell
