/*
 * Turns a monitor picture into one byte a pixel, packed at the picture's own width. Text goes cell
 * by cell: the attribute gives the ink, the font gives each line's bits, and both blink phases and
 * the cursor are folded into the byte. Each routine sets kind, size and blink flag along with the
 * pixels.
 */
#include "frontend/browser/raster.h"

#include <algorithm>

#include "frontend/shared/cell_look.h"

namespace frontend::browser {

namespace {

// The monochrome display underlines on the cell's thirteenth line.
constexpr int kUnderlineLine = 12;

struct CellInk {
  Level foreground;
  Level background;
  bool blink;
  bool underline;
};

// Invisible cells come out black on black and steady, so they never set the raster's blink flag.
CellInk InkOf(uint8_t attribute, bool blinkEnabled) {
  CellLook look = MonochromeLook(attribute, blinkEnabled);
  if (look.invisible) return {kBlack, kBlack, false, false};
  if (look.reverse) {
    if (look.dim) return {kDim, kIntense, look.blink, false};
    return {kBlack, kNormal, look.blink, false};
  }
  return {look.intense ? kIntense : kNormal, kBlack, look.blink, look.underline};
}

// The cursor's lines: first to last, wrapping past the cell's bottom when the
// first is below the last, as the 6845 draws them.
bool CursorLine(const pc::TextPicture& text, int line) {
  if (text.cursorFirstLine <= text.cursorLastLine)
    return line >= text.cursorFirstLine && line <= text.cursorLastLine;
  return line >= text.cursorFirstLine || line <= text.cursorLastLine;
}

}  // namespace

void DrawText(const pc::TextPicture& text, Raster& raster) {
  raster.kind = pc::PictureKind::kText;
  raster.width = static_cast<uint16_t>(text.columns * kCellWidth);
  raster.height = static_cast<uint16_t>(text.rows * kCellHeight);
  // A visible cursor makes the raster blink even when no cell does.
  raster.blinks = text.cursorVisible;
  for (int row = 0; row < text.rows; ++row) {
    for (int column = 0; column < text.columns; ++column) {
      pc::TextCell cell = text.At(row, column);
      CellInk ink = InkOf(cell.attribute, text.blinkEnabled);
      bool cursorCell = text.cursorVisible && row == text.cursorRow && column == text.cursorColumn;
      raster.blinks |= ink.blink;
      for (int line = 0; line < kCellHeight; ++line) {
        uint16_t bits = GlyphLine(cell.character, line);
        // All nine bits replace the glyph's line, so underlines join between neighbouring cells.
        if (ink.underline && line == kUnderlineLine) bits = 0x1FF;
        bool cursor = cursorCell && CursorLine(text, line);
        uint8_t* out =
            raster.pixels.data() + (row * kCellHeight + line) * raster.width + column * kCellWidth;
        for (int x = 0; x < kCellWidth; ++x) {
          bool lit = (bits >> (kCellWidth - 1 - x) & 1) != 0;
          Level steady = lit ? ink.foreground : ink.background;
          // In the off phase a blinking glyph sinks into its background: normal on black gives
          // 0x02, against 0x0A when steady.
          out[x] = Pixel(steady, ink.blink ? ink.background : steady, cursor);
        }
      }
    }
  }
}

void DrawGraphics(const pc::GraphicsPicture& graphics, Raster& raster) {
  raster.kind = pc::PictureKind::kGraphics;
  raster.width = graphics.width;
  raster.height = graphics.height;
  raster.blinks = false;
  constexpr uint8_t kLit = Pixel(kNormal, kNormal);
  constexpr uint8_t kDark = Pixel(kBlack, kBlack);
  for (int y = 0; y < graphics.height; ++y) {
    // Source rows lie kMaxBytesPerRow apart whatever the width, while output rows are packed.
    const uint8_t* bits = graphics.bits.data() + y * pc::GraphicsPicture::kMaxBytesPerRow;
    uint8_t* out = raster.pixels.data() + y * graphics.width;
    for (int x = 0; x < graphics.width; ++x)
      out[x] = (bits[x >> 3] >> (7 - (x & 7)) & 1) ? kLit : kDark;
  }
}

// Uses the largest size, so the fill covers exactly the whole picture.
void DrawDark(Raster& raster) {
  raster.kind = pc::PictureKind::kDark;
  raster.width = Raster::kMaxWidth;
  raster.height = Raster::kMaxHeight;
  raster.blinks = false;
  std::fill(raster.pixels.begin(), raster.pixels.end(), Pixel(kBlack, kBlack));
}

}  // namespace frontend::browser
