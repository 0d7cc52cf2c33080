#pragma once

// The SGR sequence that shows a cell's look in a terminal.

#include <string>

#include "frontend/shared/cell_look.h"

namespace frontend {

// Appends the SGR sequence of a look, starting from 0: ESC [ 0 ; ... m.
void AppendSgr(const CellLook& look, std::string& out);

}  // namespace frontend
