#pragma once

// The PC's text screen drawn in the terminal: every code page 437 byte as its
// glyph, every attribute as the monochrome display shows it, and after the
// first picture only the cells that changed. Nothing of the screen's contents
// ever reaches the terminal as a control byte.

#include <string>

#include "frontend/shared/cell_look.h"
#include "frontend/terminal/screen_area.h"
#include "platform/monitor.h"

namespace frontend {

class TextScreen {
 public:
  // Appends to `out` what turns the terminal's area into the picture: the
  // cells that differ from the last picture drawn, then the cursor.
  void Draw(const pc::TextPicture& picture, const ScreenArea& area, std::string& out);
  // The terminal's contents are unknown (cleared, resized, something else
  // was shown): the next Draw clears the terminal and draws every cell.
  void Forget() { known_ = false; }

 private:
  void DrawCell(const pc::TextPicture& picture, int row, int column, const ScreenArea& area,
                std::string& out);

  bool known_ = false;
  pc::TextPicture shown_;
  ScreenArea shownArea_;
  bool cursorShown_ = false;
  // While drawing: where the terminal's cursor stands and which SGR is on.
  int cursorRow_ = -1;
  int cursorColumn_ = -1;
  bool lookKnown_ = false;
  CellLook look_;
};

// Appends CUP for a 0-based terminal row and column.
void AppendCursorMove(int row, int column, std::string& out);

}  // namespace frontend
