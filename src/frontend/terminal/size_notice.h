#pragma once

// The one line a terminal too small for the 80x25 screen shows until it is
// made larger.

#include <string>

#include "frontend/terminal/screen_area.h"

namespace frontend {

// Appends: the terminal cleared, the notice on its first row, cut to its width.
void AppendSizeNotice(const ScreenArea& area, std::string& out);

}  // namespace frontend
