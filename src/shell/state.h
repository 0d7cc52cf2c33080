#pragma once

// Inside the shell: its state for the whole run, one record shared by
// shell/*.cpp. ResetShell gives it the values the program starts with;
// ProgramMain and the tests' fixtures call it. The parameters panel and its
// hot keys change the settings and SoundOn, and every load reads them.

#include <cstdint>

#include "base/text.h"
#include "console/console.h"
#include "gif/gif.h"
#include "platform/runtime.h"
#include "selector/selector.h"
#include "shell/shell.h"

// The routines the shell lends to the selector and the loader, handed on by
// value at every call.
struct ShellHooks {
  KeyHook Key;    // KeyHook: HandleHotKey
  FileHook File;  // FileHook: LoadChosenFile
  InfoHook Info;  // InfoHook: ConfirmImage
};

struct ShellState {
  ImageSettings Settings;
  bool SoundOn;       // Beep sounds only while it is set
  uint16_t ParamRow;  // the parameters panel's current row, 0 to 3
  ShellHooks Hooks;
  ScreenImage SavedScreen;  // the text screen, from the start of a load to its end
  bool SavedBreak;          // DOS's extended Ctrl-Break checking as the program found it
  runtime::ExitProcedure SavedExitProcedure;
  Text<255> LastChoice;  // what SelectFile last returned
};

ShellState& Shell();

// The defaults: ImageSettings{}, SoundOn set, the panel on its first row, the
// three hooks, nothing saved.
void ResetShell();
