#pragma once

// The monitor's picture as the page draws it: one byte a pixel, which says
// how bright the pixel is in each phase of the card's blinking. The page
// turns the bytes into its phosphor's colours.

#include <array>
#include <cstdint>

#include "frontend/browser/cp437_font.h"
#include "platform/monitor.h"

namespace frontend::browser {

// Brightness levels of the phosphor.
enum Level : uint8_t { kBlack = 0, kDim = 1, kNormal = 2, kIntense = 3 };

// A pixel byte: its level (bits 0-1), its level while blinking characters
// are off (bits 2-3), and whether the cursor lights it while the cursor is
// on (kCursorBit).
inline constexpr uint8_t kCursorBit = 0x10;
constexpr uint8_t Pixel(Level steady, Level blinkedOff, bool cursor = false) {
  return static_cast<uint8_t>(steady | blinkedOff << 2 | (cursor ? kCursorBit : 0));
}

struct Raster {
  static constexpr int kMaxWidth = pc::TextPicture::kMaxColumns * kCellWidth;  // 720
  static constexpr int kMaxHeight = pc::TextPicture::kMaxRows * kCellHeight;   // 350

  pc::PictureKind kind = pc::PictureKind::kDark;
  uint16_t width = 0;
  uint16_t height = 0;
  bool blinks = false;                                   // some pixel changes with the blink phases
  std::array<uint8_t, kMaxWidth * kMaxHeight> pixels{};  // row-major, `width` a row
};

// The text screen in the card's cells: glyphs, attributes as the monochrome
// display shows them, the cursor's lines.
void DrawText(const pc::TextPicture& text, Raster& raster);

// The graphics page, one pixel a bit.
void DrawGraphics(const pc::GraphicsPicture& graphics, Raster& raster);

// Video off.
void DrawDark(Raster& raster);

}  // namespace frontend::browser
