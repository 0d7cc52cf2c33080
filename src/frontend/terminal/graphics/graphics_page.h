#pragma once

// The card's graphics page in the terminal: drawn by the protocol chosen at
// start-up into the 4:3 box of the monitor, and taken away without a trace
// when the card goes back to text.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

  // Appends what shows the picture. The first frame after the text screen
  // clears the terminal and hides its cursor.
  void Draw(const pc::GraphicsPicture& picture, std::string& out);
  // Appends what removes every trace of the page: the kitty image deleted,
  // the screen cleared (which takes sixels with it). The caller then draws
  // its whole text screen anew.
  void Leave(std::string& out);
  bool Showing() const { return showing_; }
  // What closes a frame of the page cut short anywhere, so that the bytes
  // after it are read as usual: empty where a frame must go out whole.
  std::string_view CutEnding() const;
  // The terminal's screen is no longer as the last frame left it (resized):
  // the next frame starts from a cleared screen.
  void Forget();

 private:
  void DrawSixel(const pc::GraphicsPicture& picture, std::string& out);

  GraphicsProtocol protocol_ = GraphicsProtocol::kSymbols;
  TerminalGeometry terminal_;
  bool showing_ = false;  // something of the page may stand in the terminal
  bool stale_ = false;
  AreaScaler scaler_;
  SixelEncoder sixel_;
  std::vector<uint8_t> canvas_;            // the sixel image's levels, margins and box
  std::array<uint32_t, 4> canvasShape_{};  // its width, height and the box's margins
  KittyEncoder kitty_;
  SymbolPage symbols_;
  BlockPage blocks_;
};

}  // namespace frontend::graphics
