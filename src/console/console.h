#pragma once

// The text console toolkit: the text screen saved and restored whole, frames
// of box-drawing characters, the cursor shape, and where the screen lies.

#include <array>
#include <cstdint>

// The whole 80x25 text screen, character and attribute of every cell, in
// screen order: the cell at row r, column c is at (r-1)*160 + (c-1)*2.
using ScreenImage = std::array<uint8_t, 4000>;

// FrameStyle: bits 0-1 pick the lines, bit 7 narrows the window to the inside.
inline constexpr uint8_t kSingleFrame = 0;
inline constexpr uint8_t kDoubleFrame = 1;
inline constexpr uint8_t kDoubleSidesFrame = 2;
inline constexpr uint8_t kDoubleTopFrame = 3;
inline constexpr uint8_t kNarrowWindow = 0x80;

inline constexpr uint16_t kHiddenCursor = 0x2000;

void InitToolkit();
void SaveScreen(ScreenImage& image);
void RestoreScreen(const ScreenImage& image);
void DrawFrame(uint8_t style, uint8_t attribute);
void SetCursorShape(uint16_t shape);

uint16_t ScreenSegment();  // B000h in mode 7, B800h otherwise
uint16_t NormalCursor();   // 0B0Ch in mode 7, 0607h otherwise
