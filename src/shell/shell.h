#pragma once

// The application shell: start-up, the main screen, the image parameters and
// the reporting of loads; the program's entry.

#include <cstdint>

#include "base/text.h"
#include "gif/gif.h"

// What every load is given; the parameters panel and its hot keys change it.
struct ImageSettings {
  int16_t Brightness = 0;  // -4 to +4
  int16_t Contrast = 0;    // -4 to +4
  bool AutoZoomX = true;   // shown "Auto", or "No" when clear
  bool AutoZoomY = true;
};

// The program: start-up, the main screen and selector loop, shut-down.
void ProgramMain();

// The image-information prompt (the shell's InfoHook): shows name, version,
// size and colours, and waits for Enter (true) or Esc (false).
bool ConfirmImage(const Text<255>& name, const Text<4>& version, uint16_t width, uint16_t height,
                  uint16_t colours);

// The shell's Italian message for a load result (code page 437), empty where
// it has none: success, an image declined, or a result it does not know.
Text<255> LoadResultMessage(LoadResult result);
