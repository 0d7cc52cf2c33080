/*
 * Checks how a text attribute becomes a look on the monochrome display, and how a look becomes a
 * terminal's escape sequence. CellLook links the two steps, and its flags are given by position,
 * so a change in their order would silently alter every table row here.
 */
#include "frontend/shared/cell_look.h"

#include <gtest/gtest.h>

#include "frontend/terminal/sgr.h"

namespace frontend {
namespace {

struct LookCase {
  uint8_t attribute;
  bool blinkEnabled;
  CellLook look;  // invisible, reverse, dim, underline, intense, blink
};

TEST(CellLook, AttributesShowAsOnTheMonochromeDisplay) {
  // Bit 7 blinks only where blinking is enabled, and bit 3 means intense on normal text but dim on
  // reverse: 0xF8 is reverse, dim and blinking. A foreground of 1 underlines even on background 7
  // (0x71), while other mixtures such as 0x17 look like plain text.
  const LookCase cases[] = {
      {0x00, true, {true, false, false, false, false, false}},
      {0x08, true, {true, false, false, false, false, false}},
      {0x80, true, {true, false, false, false, false, false}},
      {0x88, true, {true, false, false, false, false, false}},
      {0x70, true, {false, true, false, false, false, false}},
      {0xF0, true, {false, true, false, false, false, true}},
      {0xF0, false, {false, true, false, false, false, false}},
      {0x78, true, {false, true, true, false, false, false}},
      {0xF8, true, {false, true, true, false, false, true}},
      {0x01, true, {false, false, false, true, false, false}},
      {0x09, true, {false, false, false, true, true, false}},
      {0x81, true, {false, false, false, true, false, true}},
      {0x71, true, {false, false, false, true, false, false}},
      {0x07, true, {false, false, false, false, false, false}},
      {0x0F, true, {false, false, false, false, true, false}},
      {0x77, true, {false, false, false, false, false, false}},
      {0x7F, true, {false, false, false, false, true, false}},
      {0x87, true, {false, false, false, false, false, true}},
      {0x87, false, {false, false, false, false, false, false}},
      {0x8F, true, {false, false, false, false, true, true}},
      {0x17, true, {false, false, false, false, false, false}},
      {0x10, true, {false, false, false, false, false, false}},
  };
  // The attribute is cast to int because a uint8_t would be streamed as a character.
  for (const LookCase& c : cases)
    EXPECT_EQ(MonochromeLook(c.attribute, c.blinkEnabled), c.look)
        << "attribute " << std::hex << int(c.attribute) << " blink " << c.blinkEnabled;
}

TEST(CellLook, EverySgrStartsFromZero) {
  struct SgrCase {
    CellLook look;
    const char* sgr;
  };
  // The leading 0 clears what the previous cell set, so no sequence depends on the one before. The
  // codes follow in ascending order, and invisible adds none of its own.
  const SgrCase cases[] = {
      {{}, "\x1b[0m"},
      {{true, false, false, false, false, false}, "\x1b[0m"},
      {{false, false, false, false, true, false}, "\x1b[0;1m"},
      {{false, false, false, true, true, true}, "\x1b[0;1;4;5m"},
      {{false, true, true, false, false, true}, "\x1b[0;2;5;7m"},
  };
  for (const SgrCase& c : cases) {
    // AppendSgr adds to the string it is given, so each case needs an empty one.
    std::string out;
    AppendSgr(c.look, out);
    EXPECT_EQ(out, c.sgr);
  }
}

}  // namespace
}  // namespace frontend
