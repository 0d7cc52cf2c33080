// The browser frontend's own rules: keydown events to keystrokes, and the
// text screen and the graphics page as the page's pixel bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "frontend/browser/browser_keys.h"
#include "frontend/browser/cp437_font.h"
#include "frontend/browser/raster.h"
#include "platform/keystrokes.h"

namespace frontend::browser {
namespace {

struct KeyCase {
  std::string_view key;
  std::string_view code;
  unsigned modifiers;
  uint16_t keystroke;
};

TEST(BrowserKeys, EventsBecomeThePcKeyboardsKeystrokes) {
  const KeyCase cases[] = {
      {"Enter", "Enter", 0, keystroke::kEnter},
      {"Enter", "Enter", kCtrl, keystroke::kCtrlEnter},
      {"Escape", "Escape", 0, keystroke::kEsc},
      {"ArrowDown", "ArrowDown", 0, keystroke::kDown},
      {"PageUp", "PageUp", 0, keystroke::kPageUp},
      {"Home", "Home", 0, keystroke::kHome},
      {"F1", "F1", 0, keystroke::Function(1)},
      {"F10", "F10", 0, keystroke::Function(10)},
      {"a", "KeyA", 0, keystroke::Letter('a')},
      {"A", "KeyA", kShift, keystroke::Letter('A')},
      {"7", "Digit7", 0, keystroke::Make(0x08, '7')},
      {"\\", "Backslash", 0, keystroke::Make(0x2B, '\\')},
      {" ", "Space", 0, keystroke::kSpace},
      // Alt and Ctrl go by where the key is: Alt-S types "ß" on some layouts.
      {"ß", "KeyS", kAlt, keystroke::kAltS},
      {"s", "KeyS", kAlt, keystroke::kAltS},
      {"v", "KeyV", kAlt, keystroke::kAltV},
      {"a", "KeyA", kCtrl, keystroke::Ctrl('A')},
      {"l", "KeyL", kCtrl | kShift, keystroke::Ctrl('L')},
      {"c", "KeyC", kCtrl, keystroke::Ctrl('C')},
      {"e", "KeyE", kCtrl, keystroke::Ctrl('E')},
      {"Tab", "Tab", 0, keystroke::kTab},
      {"F4", "F4", 0, keystroke::Function(4)},
      // A character of code page 437 typed on the layout: itself, scan code 0.
      {"à", "Quote", 0, keystroke::Make(0, 0x85)},
      {"è", "BracketLeft", 0, keystroke::Make(0, 0x8A)},
      // The pictures below 20h and at 7Fh, and the no-break space at FFh, are the code page's too.
      {"\u263A", "", 0, keystroke::Make(0, 0x01)},
      {"\u2302", "", 0, keystroke::Make(0, 0x7F)},
      {"\u00A0", "Space", 0, keystroke::Make(0, 0xFF)},
      // AltGr (Ctrl and Alt) types a character, not a Ctrl- or Alt- key.
      {"@", "Semicolon", kCtrl | kAlt, keystroke::Make(0x03, '@')},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(KeystrokeOf(c.key, c.code, c.modifiers), c.keystroke) << c.key << " " << c.code;
}

TEST(BrowserKeys, KeysTheProgramHasNoUseForStayTheBrowsers) {
  const KeyCase cases[] = {
      {"Shift", "ShiftLeft", kShift, 0},
      {"Control", "ControlLeft", kCtrl, 0},
      {"F11", "F11", 0, 0},
      {"F12", "F12", 0, 0},
      {"r", "KeyR", kMeta, 0},
      {"c", "KeyC", kMeta, 0},
      {"€", "KeyE", kCtrl | kAlt, 0},
      {"Dead", "BracketLeft", 0, 0},
      {"1", "Digit1", kCtrl, 0},
      {"Unidentified", "", 0, 0},
      // Find, print, reload and the developer tools, by letter or by place.
      {"f", "KeyF", kCtrl, 0},
      {"p", "KeyP", kCtrl, 0},
      {"r", "KeyR", kCtrl, 0},
      {"R", "KeyR", kCtrl | kShift, 0},
      {"F5", "F5", 0, 0},
      {"F5", "F5", kCtrl, 0},
      {"I", "KeyI", kCtrl | kShift, 0},
      {"J", "KeyJ", kCtrl | kShift, 0},
      {"C", "KeyC", kCtrl | kShift, 0},
      {"f", "KeyU", kCtrl, 0},
      // Shift-Tab leaves the screen for the page's controls.
      {"Tab", "Tab", kShift, 0},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(KeystrokeOf(c.key, c.code, c.modifiers), 0) << c.key << " " << c.code;
}

TEST(Cp437Font, TheLineDrawingCharactersCarryOnIntoTheNinthColumn) {
  // Every glyph is 8 pixels in the font; the ninth column is the card's.
  for (std::size_t c = 0; c < 256; ++c) {
    for (int line = 0; line < kCellHeight; ++line) {
      const auto row = static_cast<std::size_t>(line);
      uint16_t nine = GlyphLine(static_cast<uint8_t>(c), line);
      EXPECT_EQ(nine >> 1, kCp437Font[c][row]);
      bool ninth = nine & 1;
      bool eighth = kCp437Font[c][row] & 1;
      EXPECT_EQ(ninth, c >= 0xC0 && c <= 0xDF && eighth) << std::hex << c << " line " << line;
    }
  }
  EXPECT_EQ(GlyphLine(0xC4, 7) & 1, 1) << "the horizontal line joins the next cell";
  EXPECT_EQ(GlyphLine(0xDB, 0), 0x1FF) << "the full block fills the whole cell";
  EXPECT_EQ(GlyphLine(0xB3, 0) & 1, 0) << "B3h is outside C0h-DFh";
}

TEST(Cp437Font, EveryPrintableByteHasAGlyph) {
  for (std::size_t c = 1; c < 256; ++c) {
    if (c == 0x20 || c == 0xFF) continue;
    bool inked = false;
    for (uint8_t line : kCp437Font[c]) inked |= line != 0;
    EXPECT_TRUE(inked) << std::hex << c;
  }
}

pc::TextPicture OneCell(uint8_t character, uint8_t attribute) {
  pc::TextPicture text;
  text.cells[0] = {character, attribute};
  return text;
}

// The pixel byte at (x, line) of the top left cell.
uint8_t PixelAt(const Raster& raster, int x, int line) {
  return raster.pixels[static_cast<std::size_t>(line * raster.width + x)];
}

struct LookCase {
  uint8_t attribute;
  Level ink;         // a lit pixel of the glyph
  Level background;  // an unlit one
  bool blinks;
  bool underlined;
};

TEST(Raster, AttributesAsTheMonochromeDisplayShowsThem) {
  const LookCase cases[] = {
      {0x07, kNormal, kBlack, false, false}, {0x0F, kIntense, kBlack, false, false},
      {0x01, kNormal, kBlack, false, true},  {0x09, kIntense, kBlack, false, true},
      {0x70, kBlack, kNormal, false, false}, {0x78, kDim, kIntense, false, false},
      {0x00, kBlack, kBlack, false, false},  {0x88, kBlack, kBlack, false, false},
      {0x87, kNormal, kBlack, true, false},  {0xF0, kBlack, kNormal, true, false},
      {0x77, kNormal, kBlack, false, false}, {0x7F, kIntense, kBlack, false, false},
  };
  Raster raster;
  for (const LookCase& c : cases) {
    DrawText(OneCell(0xDB, c.attribute), raster);  // the full block: every pixel inked
    EXPECT_EQ(PixelAt(raster, 0, 0) & 3, c.ink) << std::hex << int{c.attribute};
    EXPECT_EQ(PixelAt(raster, 0, 0) >> 2 & 3, c.blinks ? c.background : c.ink)
        << "blinked off " << std::hex << int{c.attribute};
    EXPECT_EQ(raster.blinks, c.blinks) << std::hex << int{c.attribute};
    DrawText(OneCell(' ', c.attribute), raster);
    EXPECT_EQ(PixelAt(raster, 4, 5) & 3, c.background) << std::hex << int{c.attribute};
    EXPECT_EQ(PixelAt(raster, 4, 12) & 3, c.underlined ? c.ink : c.background)
        << "line 13 of " << std::hex << int{c.attribute};
  }
}

TEST(Raster, BlinkingNeedsTheCardToAllowIt) {
  pc::TextPicture text = OneCell(0xDB, 0x87);
  text.blinkEnabled = false;
  Raster raster;
  DrawText(text, raster);
  EXPECT_FALSE(raster.blinks);
  EXPECT_EQ(PixelAt(raster, 0, 0), Pixel(kNormal, kNormal)) << "bit 7 is then no blink";
}

TEST(Raster, TheCursorLightsItsLinesOfItsCell) {
  pc::TextPicture text;
  text.cursorVisible = true;
  text.cursorRow = 1;
  text.cursorColumn = 2;
  text.cursorFirstLine = 11;
  text.cursorLastLine = 12;
  Raster raster;
  DrawText(text, raster);
  EXPECT_TRUE(raster.blinks);
  auto cursorAt = [&](int x, int y) {
    return (raster.pixels[static_cast<std::size_t>(y * raster.width + x)] & kCursorBit) != 0;
  };
  const int left = 2 * kCellWidth, top = 1 * kCellHeight;
  EXPECT_TRUE(cursorAt(left, top + 11));
  EXPECT_TRUE(cursorAt(left + 8, top + 12));
  EXPECT_FALSE(cursorAt(left, top + 10));
  EXPECT_FALSE(cursorAt(left, top + 13));
  EXPECT_FALSE(cursorAt(left - 1, top + 11)) << "the cell before";
  EXPECT_FALSE(cursorAt(left + 9, top + 11)) << "the cell after";

  // A first line below the last wraps round the cell, as the 6845 draws it.
  text.cursorFirstLine = 12;
  text.cursorLastLine = 1;
  DrawText(text, raster);
  EXPECT_TRUE(cursorAt(left, top + 13));
  EXPECT_TRUE(cursorAt(left, top + 0));
  EXPECT_FALSE(cursorAt(left, top + 5));
}

TEST(Raster, TheTextScreenIs720By350) {
  Raster raster;
  DrawText(pc::TextPicture{}, raster);
  EXPECT_EQ(raster.width, 720);
  EXPECT_EQ(raster.height, 350);
  EXPECT_EQ(raster.kind, pc::PictureKind::kText);
}

TEST(Raster, TheGraphicsPageOnePixelABit) {
  pc::GraphicsPicture graphics;
  graphics.bits[0] = 0x80;                                                // (0, 0)
  graphics.bits[pc::GraphicsPicture::kMaxBytesPerRow * 347 + 89] = 0x01;  // (719, 347)
  Raster raster;
  DrawGraphics(graphics, raster);
  ASSERT_EQ(raster.width, 720);
  ASSERT_EQ(raster.height, 348);
  int lit = 0;
  for (std::size_t i = 0; i < 720 * 348; ++i) lit += raster.pixels[i] != Pixel(kBlack, kBlack);
  EXPECT_EQ(lit, 2);
  EXPECT_EQ(raster.pixels[0], Pixel(kNormal, kNormal));
  EXPECT_EQ(raster.pixels[347 * 720 + 719], Pixel(kNormal, kNormal));
}

}  // namespace
}  // namespace frontend::browser
