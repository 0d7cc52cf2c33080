#include "frontend/terminal/graphics/graphics_page.h"

#include "frontend/terminal/text_screen.h"

namespace frontend::graphics {

void GraphicsPage::Configure(GraphicsProtocol protocol, const TerminalGeometry& terminal) {
  protocol_ = protocol;
  terminal_ = terminal;
  if (terminal_.cellWidth == 0) terminal_.cellWidth = 1;
  if (terminal_.cellHeight == 0) terminal_.cellHeight = 1;
  Forget();
}

void GraphicsPage::Forget() { stale_ = true; }

void GraphicsPage::Draw(const pc::GraphicsPicture& picture, std::string& out) {
  if (!showing_ || stale_) {
    out += "\x1b[0m\x1b[?25l\x1b[2J";
    symbols_.Forget();
    blocks_.Forget();
    showing_ = true;
    stale_ = false;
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
    case GraphicsProtocol::kBlocks:
      blocks_.Encode(picture, PageCells(terminal_), out);
      break;
  }
}

// The sixel image, placed by PlaceSixelPage, begins with the page's margin
// inside its first cell, dark.
void GraphicsPage::DrawSixel(const pc::GraphicsPicture& picture, std::string& out) {
  SixelPlacement image = PlaceSixelPage(terminal_);
  const PixelBox& box = image.page;
  if (box.width == 0 || box.height == 0) return;
  uint32_t width = image.ImageWidth();
  uint32_t height = image.ImageHeight();
  scaler_.Prepare(picture.width, picture.height, box.width, box.height, kSixelLevels - 1);
  // The scaler writes only the box: the margins stay dark from the first
  // frame of this size and place on.
  std::array<uint32_t, 4> canvasShape = {width, height, image.marginLeft, image.marginTop};
  if (canvasShape != canvasShape_) {
    canvas_.assign(std::size_t{width} * height, 0);
    canvasShape_ = canvasShape;
  }
  scaler_.Scale(picture, canvas_.data(), width, image.marginLeft, image.marginTop);
  AppendCursorMove(image.row, image.column, out);
  sixel_.Encode(canvas_.data(), width, height, kSixelLevels, out);
}

// A sixel frame is one DCS (and the CSI sequences before it): ST ends the
// image where it stands, and ESC ends a sequence cut short. A kitty upload
// cut short would leave the terminal waiting for its chunks, and symbols
// or blocks cut inside a character would misplace the cells after it.
std::string_view GraphicsPage::CutEnding() const {
  return protocol_ == GraphicsProtocol::kSixel ? "\x1b\\" : "";
}

void GraphicsPage::Leave(std::string& out) {
  if (!showing_) return;
  if (protocol_ == GraphicsProtocol::kKitty) AppendKittyDelete(out);
  out += "\x1b[0m\x1b[2J";
  symbols_.Forget();
  blocks_.Forget();
  showing_ = false;
}

}  // namespace frontend::graphics
