/*
 * Turns a cell's look into one SGR sequence, walking a table that pairs flags with parameters.
 */
#include "frontend/terminal/sgr.h"

namespace frontend {

void AppendSgr(const CellLook& look, std::string& out) {
  struct Rendition {
    bool CellLook::*flag;
    const char* parameter;
  };
  static constexpr Rendition kRenditions[] = {
      {&CellLook::intense, ";1"}, {&CellLook::dim, ";2"},     {&CellLook::underline, ";4"},
      {&CellLook::blink, ";5"},   {&CellLook::reverse, ";7"},
  };
  // The leading 0 clears earlier attributes, so intense with reverse gives ESC [0;1;7m.
  out += "\x1b[0";
  for (const Rendition& rendition : kRenditions)
    if (look.*rendition.flag) out += rendition.parameter;
  out += 'm';
}

}  // namespace frontend
