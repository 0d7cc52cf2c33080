#include "frontend/terminal/graphics/page_box.h"

namespace frontend::graphics {

namespace {

uint16_t AtLeastOne(uint32_t value) { return value == 0 ? 1 : static_cast<uint16_t>(value); }

uint32_t AtLeastOnePixel(uint16_t size) { return size == 0 ? 1 : size; }

// The 4:3 box `width` wide, centred in the area.
PixelBox Centred(uint32_t areaWidth, uint32_t areaHeight, uint32_t width) {
  uint32_t height = width * 3 / 4;
  return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

// The cell nearest to `position`, not beyond `last`.
uint16_t NearestCell(uint32_t position, uint32_t cell, uint32_t last) {
  uint32_t index = (position + cell / 2) / cell;
  if (index * cell > last) index = last / cell;
  return static_cast<uint16_t>(index);
}

}  // namespace

PixelBox FitPage(const TerminalGeometry& terminal) {
  uint32_t areaWidth = uint32_t{terminal.columns} * terminal.cellWidth;
  uint32_t areaHeight = uint32_t{terminal.rows} * terminal.cellHeight;
  uint32_t width = areaHeight * 4 / 3 < areaWidth ? areaHeight * 4 / 3 : areaWidth;
  return Centred(areaWidth, areaHeight, width);
}

SixelPlacement PlaceSixelPage(const TerminalGeometry& terminal) {
  TerminalGeometry above = terminal;
  if (above.rows > 1) --above.rows;
  uint32_t cellWidth = AtLeastOnePixel(terminal.cellWidth);
  uint32_t cellHeight = AtLeastOnePixel(terminal.cellHeight);
  uint32_t areaWidth = uint32_t{above.columns} * above.cellWidth;
  uint32_t areaHeight = uint32_t{above.rows} * above.cellHeight;
  SixelPlacement image;
  image.page = FitPage(above);
  uint32_t width = image.page.width;
  if (terminal.largestSixelWidth != 0 && width > terminal.largestSixelWidth)
    width = terminal.largestSixelWidth;
  if (terminal.largestSixelHeight != 0 && width > uint32_t{terminal.largestSixelHeight} * 4 / 3)
    width = uint32_t{terminal.largestSixelHeight} * 4 / 3;
  if (width == image.page.width) {
    // The whole box: centred to the pixel, its place inside the first cell
    // a dark margin of the image.
    image.column = static_cast<uint16_t>(image.page.left / cellWidth);
    image.row = static_cast<uint16_t>(image.page.top / cellHeight);
    image.marginLeft = image.page.left % cellWidth;
    image.marginTop = image.page.top % cellHeight;
    return image;
  }
  // Smaller than the box: the image is all page, as large as the limit,
  // centred to the nearest cell (a margin would take from the page and
  // show as a dark band around it).
  image.page = Centred(areaWidth, areaHeight, width);
  image.column = NearestCell(image.page.left, cellWidth, areaWidth - image.page.width);
  image.row = NearestCell(image.page.top, cellHeight, areaHeight - image.page.height);
  image.page.left = image.column * cellWidth;
  image.page.top = image.row * cellHeight;
  return image;
}

CellBox PageCells(const TerminalGeometry& terminal) {
  PixelBox page = FitPage(terminal);
  uint32_t cellWidth = AtLeastOnePixel(terminal.cellWidth);
  uint32_t cellHeight = AtLeastOnePixel(terminal.cellHeight);
  uint16_t columns = AtLeastOne((page.width + cellWidth / 2) / cellWidth);
  uint16_t rows = AtLeastOne((page.height + cellHeight / 2) / cellHeight);
  if (columns > terminal.columns) columns = terminal.columns;
  if (rows > terminal.rows) rows = terminal.rows;
  return {static_cast<uint16_t>((terminal.columns - columns) / 2),
          static_cast<uint16_t>((terminal.rows - rows) / 2), columns, rows};
}

}  // namespace frontend::graphics
