#include "base/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, EveryGlyphLeadsBackToItsByte) {
  for (std::size_t byte = 1; byte < cp437::kGlyphs.size(); ++byte) {
    EXPECT_EQ(cp437::ByteOfGlyph(cp437::kGlyphs[byte]), static_cast<int>(byte)) << std::hex << byte;
  }
}

TEST(Cp437, ByteOfGlyph) {
  struct {
    char32_t character;
    int byte;
  } cases[] = {
      {U' ', 0x20},       // 00h shows a blank too; the blank is 20h
      {U'\u263A', 0x01},  // ☺
      {U'\u2302', 0x7F},  // ⌂
      {U'\u00E0', 0x85},  // à
      {U'\u00A0', 0xFF},  // the no-break space
      {U'\0', -1},        // controls show as no glyph
      {U'\n', -1},       {U'\x1B', -1},   {U'\x7F', -1},
      {U'\x9B', -1},     {U'\u20AC', -1},  // € is not in the code page
  };
  for (const auto& c : cases)
    EXPECT_EQ(cp437::ByteOfGlyph(c.character), c.byte) << static_cast<unsigned>(c.character);
}

TEST(Cp437, LiteralsAreTheScreensBytes) {
  static_assert("Luminosit\u00e0 \u263a\r\n"_cp437.View() == "Luminosit\x85 \x01\r\n");
  EXPECT_EQ(cp437::kUtf8Glyphs[0x85].View(), "\u00e0");
  EXPECT_EQ(cp437::kUtf8Glyphs[0xFF].View(), "\u00a0");
}

}  // namespace
