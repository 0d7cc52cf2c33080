#pragma once

// The code page 437 font of the card's character cell: 9 pixels by 14 lines.
// The font's glyphs are 8 pixels wide; the card adds the ninth column.

#include <array>
#include <cstdint>

namespace frontend::browser {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 14;

// A glyph's 14 lines, the most significant bit its leftmost pixel.
using Cp437Glyph = std::array<uint8_t, kCellHeight>;

// All 256 glyphs (cp437_font.cpp, written by tools/font/make_cp437_font.py).
extern const std::array<Cp437Glyph, 256> kCp437Font;

// The card's line-drawing characters: their eighth column carries on into
// the ninth, so that lines and blocks join from one cell to the next.
constexpr bool ExtendsIntoNinthColumn(uint8_t character) {
  return character >= 0xC0 && character <= 0xDF;
}

// One line of a character as the card draws it: 9 pixels, bit 8 the leftmost.
constexpr uint16_t GlyphLine(uint8_t character, int line) {
  uint16_t eight = kCp437Font[character][static_cast<std::size_t>(line)];
  uint16_t ninth = ExtendsIntoNinthColumn(character) ? (eight & 1) : 0;
  return static_cast<uint16_t>(eight << 1 | ninth);
}

}  // namespace frontend::browser
