#pragma once

// What a real screen can be. Every size the terminal reports is checked
// against these limits: the window's cells and pixels (TIOCGWINSZ, at the
// start and on every resize) and the answers to CSI 14 t (the text area),
// CSI 16 t (the cell) and CSI 18 t (the cells). A size beyond them is no
// answer: the caller goes on as if it had never come. Whatever a terminal
// says, the pages then hold no more than a screen can show (an ssh client
// may send any window size, and an answer may be noise).

namespace frontend {

// clang-format off
// The window's pixels, either way. The largest screens made are 8K
// (7680x4320, or 4320x7680 turned on its side), and a window is no larger
// than its screen.
inline constexpr int kMaxWindowPixels = 7680;
// The smallest cell a terminal draws glyphs in: the 4x6-pixel fonts.
inline constexpr int kMinCellWidth    = 4;
inline constexpr int kMinCellHeight   = 6;
// The cells, so many as the largest window holds of the smallest cells.
inline constexpr int kMaxColumns      = kMaxWindowPixels / kMinCellWidth;   // 1920
inline constexpr int kMaxRows         = kMaxWindowPixels / kMinCellHeight;  // 1280
// A cell's pixels, either way. A terminal large enough for the 80x25
// screen has cells of at most 96x307 pixels in the largest window; no font
// has cells larger than 512.
inline constexpr int kMaxCellPixels   = 512;
// clang-format on

// A window of so many cells: 1 to the limits each way.
bool PlausibleCells(int columns, int rows);
// The window's pixels: 1 to kMaxWindowPixels each way.
bool PlausibleWindowPixels(int width, int height);
// A cell of width x height pixels in a window of columns x rows cells: 1 to
// kMaxCellPixels each way, and the window it makes within kMaxWindowPixels.
bool PlausibleCell(int width, int height, int columns, int rows);

}  // namespace frontend
