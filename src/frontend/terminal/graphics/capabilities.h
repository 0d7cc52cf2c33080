#pragma once

// What the terminal can show of the graphics page, found by asking it once at
// start-up, and which way the page is drawn.

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::graphics {

// How the graphics page reaches the terminal.
enum class GraphicsProtocol : uint8_t { kSymbols, kSixel, kKitty };

// The launcher's --graphics=auto|kitty|sixel|symbols.
enum class GraphicsChoice : uint8_t { kAuto, kKitty, kSixel, kSymbols };
bool ParseGraphicsChoice(std::string_view name, GraphicsChoice& choice);

struct TerminalAbilities {
  bool sixel = false;  // DA1 lists 4
  bool kitty = false;  // the kitty graphics query was answered OK
  // The cell size in pixels, 0 while unknown.
  uint16_t cellWidth = 0;
  uint16_t cellHeight = 0;
  // The text area in pixels from CSI 14 t, 0 while unknown.
  uint16_t areaWidth = 0;
  uint16_t areaHeight = 0;
};

// The queries to send at start-up, before the DA1 (CSI c) that ends every
// start-up query. Inside tmux no kitty query is sent: tmux takes an APC for
// a pane title.
std::string GraphicsQueries(bool insideTmux);

// Reads the terminal's replies (any bytes, several replies and other
// answers mixed) into what the terminal can do.
void ReadGraphicsReplies(std::string_view replies, TerminalAbilities& abilities);

// The cell size: the window size in pixels (TIOCGWINSZ, 0 when the terminal
// gives none) first, then CSI 16 t, then CSI 14 t by the cell count, then a
// guess of 9x18.
struct CellSize {
  uint16_t width;
  uint16_t height;
};
CellSize WorkOutCellSize(const TerminalAbilities& abilities, uint16_t columns, uint16_t rows,
                         uint16_t windowPixelWidth, uint16_t windowPixelHeight);

GraphicsProtocol ChooseProtocol(GraphicsChoice choice, const TerminalAbilities& abilities);

}  // namespace pc::graphics
