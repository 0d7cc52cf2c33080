#pragma once

// The shell's state for the whole run, shared by its files: set at start-up,
// changed by the parameters panel and its hot keys, read by every load.

#include <cstdint>

#include "gif/gif.h"
#include "selector/selector.h"
#include "shell/shell.h"

namespace shell {

extern ImageSettings imageSettings;
extern bool soundOn;       // SoundOn: Beep sounds only while it is set
extern uint16_t paramRow;  // ParamRow: the parameters panel's current row, 0 to 3

// KeyHook, FileHook and InfoHook: the routines the shell lends to the
// selector and the loader, handed on by value at every call.
extern KeyHook keyHook;
extern FileHook fileHook;
extern InfoHook infoHook;

}  // namespace shell
