/*
 * Draws a text picture by comparing it with the last one drawn and appending only the differences
 * to the caller's string. The comparison holds only while the terminal still shows that last
 * picture, so Forget must come before Draw when it no longer does. Within one Draw, the tracked
 * cursor position and look let neighbouring cells go out without repeated moves or attributes.
 */
#include "frontend/terminal/text_screen.h"

#include "base/cp437.h"
#include "frontend/terminal/sgr.h"

namespace frontend {

namespace {

constexpr const char* kHideCursor = "\x1b[?25l";
constexpr const char* kShowCursor = "\x1b[?25h";
constexpr const char* kClearScreen = "\x1b[0m\x1b[2J";

bool CursorOnScreen(const pc::TextPicture& picture) {
  return picture.cursorVisible && picture.cursorRow < picture.rows &&
         picture.cursorColumn < picture.columns;
}

}  // namespace

void AppendCursorMove(int row, int column, std::string& out) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  // CUP counts from 1: row 0, column 4 becomes 1;5.
  out += std::to_string(column + 1);
  out += 'H';
}

void TextScreen::Draw(const pc::TextPicture& picture, const ScreenArea& area, std::string& out) {
  // A change of blinkEnabled can alter the look of cells whose bytes stayed the same, so comparing
  // cells is not enough.
  bool everything = !known_ || area != shownArea_ || picture.columns != shown_.columns ||
                    picture.rows != shown_.rows || picture.blinkEnabled != shown_.blinkEnabled;
  std::size_t start = out.size();
  if (everything) {
    out += kHideCursor;
    out += kClearScreen;
    cursorShown_ = false;
  }
  // No cell is at -1, so the first cell drawn gets its own cursor move, and lookKnown_ its own
  // SGR.
  cursorRow_ = cursorColumn_ = -1;
  lookKnown_ = false;
  for (int row = 0; row < picture.rows; ++row) {
    for (int column = 0; column < picture.columns; ++column) {
      if (!everything && picture.At(row, column) == shown_.At(row, column)) continue;
      if (cursorShown_) {  // no cursor running over the cells being drawn
        out += kHideCursor;
        cursorShown_ = false;
      }
      DrawCell(picture, row, column, area, out);
    }
  }
  bool drew = out.size() != start;
  bool cursorMoved =
      picture.cursorRow != shown_.cursorRow || picture.cursorColumn != shown_.cursorColumn;
  if (CursorOnScreen(picture)) {
    // Drawing cells leaves the terminal's cursor after the last one, so it is put back even when
    // the picture's cursor stayed still.
    if (drew || cursorMoved || !cursorShown_)
      AppendCursorMove(area.top + picture.cursorRow, area.left + picture.cursorColumn, out);
    if (!cursorShown_) out += kShowCursor;
    cursorShown_ = true;
  } else if (cursorShown_) {
    out += kHideCursor;
    cursorShown_ = false;
  }
  shown_ = picture;
  shownArea_ = area;
  known_ = true;
}

void TextScreen::DrawCell(const pc::TextPicture& picture, int row, int column,
                          const ScreenArea& area, std::string& out) {
  const pc::TextCell& cell = picture.At(row, column);
  // After column 5 is drawn, cursorColumn_ is 6: a changed column 6 needs no move, a changed
  // column 8 does.
  if (row != cursorRow_ || column != cursorColumn_)
    AppendCursorMove(area.top + row, area.left + column, out);
  CellLook look = MonochromeLook(cell.attribute, picture.blinkEnabled);
  if (!lookKnown_ || look != look_) AppendSgr(look, out);
  look_ = look;
  lookKnown_ = true;
  out += look.invisible ? std::string_view(" ") : cp437::kUtf8Glyphs[cell.character].View();
  cursorRow_ = row;
  cursorColumn_ = column + 1;
}

}  // namespace frontend
