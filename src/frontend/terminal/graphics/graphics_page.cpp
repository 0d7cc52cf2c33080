#include "frontend/terminal/graphics/graphics_page.h"

#include <algorithm>

#include "frontend/terminal/text_screen.h"

namespace frontend::graphics {

namespace {

// ST: a sixel image cut short ends where it stands, and ESC ends a
// sequence cut short.
constexpr std::string_view kSixelEnding = "\x1b\\";
// The least a kitty chunk holds: smaller ones cost more in their commands.
constexpr std::size_t kLeastKittyChunk = 768;

}  // namespace

void GraphicsPage::Configure(GraphicsProtocol protocol, const TerminalGeometry& terminal) {
  protocol_ = protocol;
  terminal_ = terminal;
  if (terminal_.cellWidth == 0) terminal_.cellWidth = 1;
  if (terminal_.cellHeight == 0) terminal_.cellHeight = 1;
  Forget();
}

void GraphicsPage::Forget() { stale_ = true; }

void GraphicsPage::Draw(const pc::GraphicsPicture& picture, std::string& out) {
  FrameBreaks breaks;
  Draw(picture, out, breaks, SIZE_MAX);
}

void GraphicsPage::Draw(const pc::GraphicsPicture& picture, std::string& out, FrameBreaks& breaks,
                        std::size_t pieceBytes) {
  if (!showing_ || stale_) {
    out += "\x1b[0m\x1b[?25l\x1b[2J";
    symbols_.Forget();
    blocks_.Forget();
    showing_ = true;
    stale_ = false;
  }
  switch (protocol_) {
    case GraphicsProtocol::kSixel:
      breaks.cut = FrameCut::kAnywhere;
      breaks.ending = kSixelEnding;
      DrawSixel(picture, out, breaks, pieceBytes);
      break;
    case GraphicsProtocol::kKitty: {
      // Chunks of whole groups of three bytes, as base64 takes them.
      std::size_t chunk =
          std::clamp(pieceBytes / 4 * 3, kLeastKittyChunk, KittyEncoder::kChunkBytes);
      breaks.cut = FrameCut::kAtBreaks;
      kitty_.Encode(picture, PageCells(terminal_), out, &breaks, chunk / 3 * 3);
      break;
    }
    case GraphicsProtocol::kSymbols:
      breaks.cut = FrameCut::kAtBreaks;
      symbols_.Encode(picture, PageCells(terminal_), out, &breaks);
      break;
    case GraphicsProtocol::kBlocks:
      breaks.cut = FrameCut::kAtBreaks;
      blocks_.Encode(picture, PageCells(terminal_), out, &breaks);
      break;
  }
}

// The sixel image, placed by PlaceSixelPage, begins with the page's margin
// inside its first cell, dark.
//
// Where the frame must be asked about before it has all gone (a slow link),
// it goes as several images, each of whole rows of cells and each at its
// own row: about `pieceBytes` each, as the last piece's size suggests. An
// image's height is a whole number of six-pixel bands, so each but the last
// reaches a few pixels into the next one's rows, drawing them as the next
// one draws them again.
void GraphicsPage::DrawSixel(const pc::GraphicsPicture& picture, std::string& out,
                             FrameBreaks& breaks, std::size_t pieceBytes) {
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
  uint32_t cellHeight = terminal_.cellHeight;
  uint32_t cellRows = (height + cellHeight - 1) / cellHeight;
  // Two rows at least: the bands that reach into the next piece cost less.
  auto rowsForPieces = [&] {
    if (pieceBytes == SIZE_MAX) return cellRows;
    if (sixelRowBytes_ == 0) return 2u;  // the first piece measures
    return static_cast<uint32_t>(
        std::clamp<std::size_t>(pieceBytes / sixelRowBytes_, 2, std::max(cellRows, 2u)));
  };
  for (uint32_t first = 0; first < cellRows;) {
    uint32_t count = std::min(rowsForPieces(), cellRows - first);
    uint32_t top = first * cellHeight;
    uint32_t bands = ((first + count) * cellHeight - top + 5) / 6;
    uint32_t rows = std::min(height - top, bands * 6);
    std::size_t start = out.size();
    AppendCursorMove(image.row + static_cast<int>(first), image.column, out);
    sixel_.Encode(canvas_.data() + std::size_t{top} * width, width, rows, kSixelLevels, out);
    breaks.Mark(out.size());
    sixelRowBytes_ = std::max<std::size_t>((out.size() - start) / count, 1);
    if (top + rows >= height) break;
    first += count;
  }
}

void GraphicsPage::Leave(std::string& out) {
  if (!showing_) return;
  if (protocol_ == GraphicsProtocol::kKitty) AppendKittyDelete(out);
  kitty_.Forget();
  out += "\x1b[0m\x1b[2J";
  symbols_.Forget();
  blocks_.Forget();
  showing_ = false;
}

}  // namespace frontend::graphics
