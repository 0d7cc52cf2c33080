#include "frontend/terminal/graphics/graphics_page.h"

namespace pc::graphics {

namespace {

void AppendCursorMove(uint32_t row, uint32_t column, std::string& out) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

}  // namespace

void GraphicsPage::Configure(GraphicsProtocol protocol, const TerminalGeometry& terminal) {
  protocol_ = protocol;
  terminal_ = terminal;
  if (terminal_.cellWidth == 0) terminal_.cellWidth = 1;
  if (terminal_.cellHeight == 0) terminal_.cellHeight = 1;
  symbols_.Forget();
}

void GraphicsPage::Draw(const GraphicsPicture& picture, std::string& out) {
  if (!showing_) {
    out += "\x1b[0m\x1b[?25l\x1b[2J";
    symbols_.Forget();
    showing_ = true;
  }
  switch (protocol_) {
    case GraphicsProtocol::kSixel:
      DrawSixel(picture, out);
      break;
    case GraphicsProtocol::kKitty:
      kitty_.Encode(picture, PageCells(terminal_), out);
      break;
    case GraphicsProtocol::kSymbols:
      symbols_.Encode(picture, PageCells(terminal_), out);
      break;
  }
}

// The sixel image starts at the top left of a cell: the box's place inside
// that cell becomes a dark margin of the image.
void GraphicsPage::DrawSixel(const GraphicsPicture& picture, std::string& out) {
  PixelBox box = FitPage(terminal_);
  uint32_t column = box.left / terminal_.cellWidth;
  uint32_t row = box.top / terminal_.cellHeight;
  uint32_t marginLeft = box.left % terminal_.cellWidth;
  uint32_t marginTop = box.top % terminal_.cellHeight;
  uint32_t width = marginLeft + box.width;
  uint32_t height = marginTop + box.height;
  scaler_.Prepare(picture.width, picture.height, box.width, box.height, kSixelLevels - 1);
  canvas_.assign(std::size_t{width} * height, 0);
  scaler_.Scale(picture, canvas_.data(), width, marginLeft, marginTop);
  AppendCursorMove(row, column, out);
  sixel_.Encode(canvas_.data(), width, height, kSixelLevels, out);
}

void GraphicsPage::Leave(std::string& out) {
  if (!showing_) return;
  if (protocol_ == GraphicsProtocol::kKitty) AppendKittyDelete(out);
  out += "\x1b[0m\x1b[2J";
  symbols_.Forget();
  showing_ = false;
}

}  // namespace pc::graphics
