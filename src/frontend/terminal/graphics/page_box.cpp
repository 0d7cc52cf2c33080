#include "frontend/terminal/graphics/page_box.h"

namespace frontend::graphics {

namespace {

uint16_t AtLeastOne(uint32_t value) { return value == 0 ? 1 : static_cast<uint16_t>(value); }

}  // namespace

PixelBox FitPage(const TerminalGeometry& terminal) {
  uint32_t areaWidth = uint32_t{terminal.columns} * terminal.cellWidth;
  uint32_t areaHeight = uint32_t{terminal.rows} * terminal.cellHeight;
  uint32_t width = areaHeight * 4 / 3 < areaWidth ? areaHeight * 4 / 3 : areaWidth;
  uint32_t height = width * 3 / 4;
  return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

CellBox PageCells(const TerminalGeometry& terminal) {
  PixelBox page = FitPage(terminal);
  uint32_t cellWidth = terminal.cellWidth == 0 ? 1 : terminal.cellWidth;
  uint32_t cellHeight = terminal.cellHeight == 0 ? 1 : terminal.cellHeight;
  uint16_t columns = AtLeastOne((page.width + cellWidth / 2) / cellWidth);
  uint16_t rows = AtLeastOne((page.height + cellHeight / 2) / cellHeight);
  if (columns > terminal.columns) columns = terminal.columns;
  if (rows > terminal.rows) rows = terminal.rows;
  return {static_cast<uint16_t>((terminal.columns - columns) / 2),
          static_cast<uint16_t>((terminal.rows - rows) / 2), columns, rows};
}

}  // namespace frontend::graphics
