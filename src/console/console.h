#pragma once

// The text console toolkit: the text screen saved and restored whole, frames
// of box-drawing characters along the console window, the cursor shape, and
// where the screen lies. It works on video memory directly, never through the
// console's cursor.

#include <array>
#include <cstdint>

// The whole 80x25 text screen, character and attribute of every cell, in
// screen order: the cell at row r, column c is at (r-1)*160 + (c-1)*2.
inline constexpr uint16_t kScreenImageBytes = 4000;
using ScreenImage = std::array<uint8_t, kScreenImageBytes>;

// FrameStyle: bits 0-1 pick the lines (FrameSets), bit 7 narrows the console
// window to the frame's inside; bits 2-6 are ignored.
inline constexpr uint8_t kSingleFrame = 0;
inline constexpr uint8_t kDoubleFrame = 1;
inline constexpr uint8_t kDoubleSidesFrame = 2;
inline constexpr uint8_t kDoubleTopFrame = 3;
inline constexpr uint8_t kNarrowWindow = 0x80;

// The cursor shape with bit 5 of its first-line byte set: no cursor.
inline constexpr uint16_t kHiddenCursor = 0x2000;

// Once at start-up, after the console has found the video mode and before any
// other routine here: picks ScreenSegment and NormalCursor by that mode.
void InitToolkit();

void SaveScreen(ScreenImage& image);
// Writes whatever the image holds, saved or not.
void RestoreScreen(const ScreenImage& image);

// A frame on the border cells of the console's current window, in the
// attribute; the console's cursor and current attribute stay as they are.
void DrawFrame(uint8_t style, uint8_t attribute);

// BIOS video function 01h: high byte the first scan line, low byte the last.
void SetCursorShape(uint16_t shape);

uint16_t ScreenSegment();  // B000h in video mode 7, B800h in any other
uint16_t NormalCursor();   // the adapter's usual shape: 0B0Ch in mode 7, 0607h otherwise
