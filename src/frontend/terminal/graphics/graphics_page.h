#pragma once

// The card's graphics page in the terminal: drawn by the protocol chosen at
// start-up into the 4:3 box of the monitor, and taken away without a trace
// when the card goes back to text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal/frame_breaks.h"
#include "frontend/terminal/graphics/area_scaler.h"
#include "frontend/terminal/graphics/block_page.h"
#include "frontend/terminal/graphics/capabilities.h"
#include "frontend/terminal/graphics/kitty_encoder.h"
#include "frontend/terminal/graphics/page_box.h"
#include "frontend/terminal/graphics/sixel_encoder.h"
#include "frontend/terminal/graphics/symbol_page.h"
#include "platform/monitor.h"

namespace frontend::graphics {

class GraphicsPage {
 public:
  // Grey levels of a sixel frame: black, white and two greys for the edges
  // that area averaging makes. Every level more is a pass more in each band:
  // xterm scrolls 800x600 at 47 frames a second with 4 and 29 with 8.
  static constexpr uint8_t kSixelLevels = 4;

  void Configure(GraphicsProtocol protocol, const TerminalGeometry& terminal);

  // Appends what shows the picture, and where the frame may be broken off,
  // each page where it can: sixel anywhere (ST ends the image), in images of
  // about `pieceBytes` each, whole rows of cells; kitty after any chunk of
  // its upload, of about `pieceBytes`; symbols and blocks after any row.
  // The first frame after the text screen clears the terminal and hides its
  // cursor.
  void Draw(const pc::GraphicsPicture& picture, std::string& out, FrameBreaks& breaks,
            std::size_t pieceBytes);
  // The same in one piece.
  void Draw(const pc::GraphicsPicture& picture, std::string& out);
  // Appends what removes every trace of the page: the kitty image deleted,
  // the screen cleared (which takes sixels with it). The caller then draws
  // its whole text screen anew.
  void Leave(std::string& out);
  bool Showing() const { return showing_; }
  // The terminal's screen is no longer as the last frame left it (resized):
  // the next frame starts from a cleared screen.
  void Forget();

 private:
  void DrawSixel(const pc::GraphicsPicture& picture, std::string& out, FrameBreaks& breaks,
                 std::size_t pieceBytes);

  GraphicsProtocol protocol_ = GraphicsProtocol::kSymbols;
  TerminalGeometry terminal_;
  bool showing_ = false;  // something of the page may stand in the terminal
  bool stale_ = false;
  AreaScaler scaler_;
  SixelEncoder sixel_;
  std::vector<uint8_t> canvas_;            // the sixel image's levels, margins and box
  std::array<uint32_t, 4> canvasShape_{};  // its width, height and the box's margins
  std::size_t sixelRowBytes_ = 0;          // of a row of cells, as the last piece took
  KittyEncoder kitty_;
  SymbolPage symbols_;
  BlockPage blocks_;
};

}  // namespace frontend::graphics
