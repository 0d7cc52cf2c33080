#pragma once

// What the terminal can show of the graphics page, read from its answers to
// the start-up questions, and which way the page is drawn.

#include <cstdint>
#include <string_view>

#include "frontend/terminal/graphics_choice.h"
#include "frontend/terminal/terminal_questions.h"

namespace frontend::graphics {

// How the graphics page reaches the terminal.
// kSymbols: braille; kBlocks: code page 437's blocks and shades alone.
enum class GraphicsProtocol : uint8_t { kSymbols, kBlocks, kSixel, kKitty };

struct TerminalAbilities {
  bool sixel = false;  // DA1 lists 4
  bool kitty = false;  // the kitty graphics query was answered OK
  // The Linux console: its font has code page 437's glyphs and no more, it
  // has no alternate screen and gives no pixel size. Known by the tty (a
  // VT), or by TERM=linux with the console's DA1 (CSI ? 6 c, a VT102) or
  // no answer at all: st and alacritty answer that DA1 too.
  bool linuxConsole = false;
  // The cell size in pixels, 0 while unknown: CSI 16 t, or else the text
  // area of CSI 14 t by the `columns` and `rows` the terminal had when asked
  // (the area grows with the window, the cell does not). An answer beyond
  // what a screen can be (size_limits.h) is none.
  uint16_t cellWidth = 0;
  uint16_t cellHeight = 0;
  // The largest sixel image the terminal shows, 0x0 while unknown (or
  // beyond what a screen can be): xterm drops a larger one whole.
  // XTSMGRAPHICS: CSI ? 2 ; 0 ; width ; height S.
  uint16_t largestSixelWidth = 0;
  uint16_t largestSixelHeight = 0;
};

// What tells the terminal beside its answers.
struct TerminalSigns {
  std::string_view term;         // $TERM
  bool virtualTerminal = false;  // the tty is a Linux VT (linux_console.h)
};

TerminalAbilities ReadAbilities(const TerminalAnswers& answers, int columns, int rows,
                                TerminalSigns signs = {});

// The cell size: the window size in pixels (TIOCGWINSZ, 0 when the terminal
// gives none) first, then the terminal's answers, then on the Linux console
// at 80x25 the VGA text mode's cell, else a guess of 9x18. Each only where
// the window it makes is one a screen can be (size_limits.h); the guess is
// made smaller where so many cells of it would not be.
struct CellSize {
  uint16_t width;
  uint16_t height;
};
CellSize WorkOutCellSize(const TerminalAbilities& abilities, int columns, int rows,
                         int windowPixelWidth, int windowPixelHeight);

GraphicsProtocol ChooseProtocol(GraphicsChoice choice, const TerminalAbilities& abilities);

}  // namespace frontend::graphics
