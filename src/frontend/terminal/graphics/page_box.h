#pragma once

// Where the graphics page stands in the terminal: the 4:3 shape of the
// monitor's tube, as large as the terminal allows, centred.

#include <cstdint>

namespace frontend::graphics {

struct TerminalGeometry {
  uint16_t columns = 80;
  uint16_t rows = 25;
  uint16_t cellWidth = 9;  // pixels
  uint16_t cellHeight = 18;
  // The largest sixel image the terminal shows, 0 for no limit.
  uint16_t largestSixelWidth = 0;
  uint16_t largestSixelHeight = 0;
};

// A rectangle of the terminal in pixels from its top left corner.
struct PixelBox {
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

// A rectangle of the terminal in cells, 0-based.
struct CellBox {
  uint16_t column = 0;
  uint16_t row = 0;
  uint16_t columns = 0;
  uint16_t rows = 0;
};

// W = min(columns x cell width, rows x cell height x 4/3), H = W x 3/4, centred.
PixelBox FitPage(const TerminalGeometry& terminal);

// A sixel image of the page. It starts at the top left of a cell, so the
// page's place inside that cell is a dark margin of the image.
struct SixelPlacement {
  uint16_t column = 0;  // the cell of the image's top left corner, 0-based
  uint16_t row = 0;
  uint32_t marginLeft = 0;
  uint32_t marginTop = 0;
  PixelBox page;
  uint32_t ImageWidth() const { return marginLeft + page.width; }
  uint32_t ImageHeight() const { return marginTop + page.height; }
};

// The page as FitPage places it above the terminal's last row (which xterm
// leaves out of an image that reaches it). Where the terminal's largest
// sixel image is smaller than that, the page is that large (still 4:3), with
// no margin, centred to the nearest cell.
SixelPlacement PlaceSixelPage(const TerminalGeometry& terminal);

// The cells that the page covers best: whole cells, centred, of about the
// page's size in pixels (at least one).
CellBox PageCells(const TerminalGeometry& terminal);

}  // namespace frontend::graphics
