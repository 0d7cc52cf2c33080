#pragma once

// One load of a chosen file, from the saved text screen to the report.

#include <cstdint>

#include "base/text.h"

// FileHook: saves the text screen, loads and shows the file with the current
// ImageSettings, restores the screen and hides the cursor again, reports a
// failure on the message line, and sets key to 0 so the selector stays in
// its list.
void LoadChosenFile(const Text<255>& path, uint8_t& key);
