/*
 * Builds the notice from the area's size, then appends it behind a screen reset.
 */
#include "frontend/terminal/size_notice.h"

namespace frontend {

void AppendSizeNotice(const ScreenArea& area, std::string& out) {
  std::string notice = "Vedigra needs at least 80x25; this terminal is " +
                       std::to_string(area.terminalColumns) + "x" +
                       std::to_string(area.terminalRows) + ".";
  // A longer line could wrap; a width of 0 cuts nothing.
  if (area.terminalColumns > 0 && notice.size() > static_cast<std::size_t>(area.terminalColumns))
    notice.resize(static_cast<std::size_t>(area.terminalColumns));
  // Clearing leaves the cursor in place, hence the move home.
  out += "\x1b[?25l\x1b[0m\x1b[2J\x1b[1;1H";
  out += notice;
}

}  // namespace frontend
