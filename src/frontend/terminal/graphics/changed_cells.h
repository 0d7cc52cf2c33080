#pragma once

// The cells of a page in symbols that differ from what the terminal shows:
// each run of them after a cursor move, so a frame that changed a little
// costs a little. The frame may be broken off after any row.

#include <cstdint>
#include <string>

#include "frontend/terminal/frame_breaks.h"
#include "frontend/terminal/graphics/page_box.h"
#include "frontend/terminal/text_screen.h"

namespace frontend::graphics {

// `now` and `before` hold a byte a cell, row after row, over the box;
// `before` is null when the terminal's cells are unknown, and then every
// cell is drawn. `appendCell(byte)` appends one cell's glyph. `breaks`, if
// given, gets a break after each row, where `ending` ends the frame.
template <typename AppendCell>
void AppendChangedCells(const CellBox& box, const uint8_t* now, const uint8_t* before,
                        AppendCell appendCell, std::string& out, FrameBreaks* breaks = nullptr,
                        std::string_view ending = {}) {
  for (uint16_t r = 0; r < box.rows; ++r) {
    const std::size_t row = std::size_t{r} * box.columns;
    uint16_t c = 0;
    while (c < box.columns) {
      if (before && now[row + c] == before[row + c]) {
        ++c;
        continue;
      }
      AppendCursorMove(box.row + r, box.column + c, out);
      for (; c < box.columns && (!before || now[row + c] != before[row + c]); ++c)
        appendCell(now[row + c]);
    }
    if (breaks) breaks->Mark(out.size(), ending);
  }
}

}  // namespace frontend::graphics
