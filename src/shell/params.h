#pragma once

// The image parameters panel and the shell's hot keys. The four parameters
// stand on rows 5 to 8 of the main screen: labels in columns 3 to 14, values
// from column 17.

#include <cstdint>

// KeyHook: Alt-S opens the panel, Alt-D restores the defaults and redraws
// them, Alt-V switches the sound (a 600 Hz tone confirms it on).
void HandleHotKey(uint8_t scanCode);

// The panel: Up and Down pick a row (wrapping), Left and Right step a value
// within -4 to +4 or toggle a zoom flag, Alt-D restores the defaults; Enter
// or Esc ends it, keeping what was set.
void EditParams();

// Brightness and Contrast 0, both zoom flags on; SoundOn and ParamRow stay.
void SetDefaults();

void DrawParams();
// The nine steps of a bar in columns 17 to 25, the value's step reversed.
void DrawBar(int16_t value, uint8_t row);
void DrawAutoFlag(bool flag, uint8_t row);
