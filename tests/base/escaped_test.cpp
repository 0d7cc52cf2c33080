/*
 * Checks Escaped in two ways. A table pairs chosen byte strings with the exact text expected:
 * valid UTF-8 passes through, while controls, malformed sequences and the backslash come out
 * escaped. A sweep over three-byte strings then decodes each result again and checks only that it
 * is valid and free of controls.
 */
#include "base/escaped.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct EscapedCase {
  const char* what;
  // A view, not a C string, so the NUL case can give its length of 3; taken from the bare literal
  // it would stop after "a".
  std::string_view text;
  const char* shown;
};

// clang-format off
const EscapedCase kCases[] = {
    {"plain ASCII",                 "picture.gif",          "picture.gif"},
    {"UTF-8 letters and symbols",   "Luminosit\xc3\xa0 \xe2\x98\xba", "Luminosit\xc3\xa0 \xe2\x98\xba"},
    {"four bytes",                  "\xf0\x9f\x98\x80",     "\xf0\x9f\x98\x80"},
    {"the no-break space",          "a\xc2\xa0" "b",        "a\xc2\xa0" "b"},
    {"the backslash",               "C:\\PICS",             "C:\\\\PICS"},
    {"ESC, BEL: C0",                "\x1b]2;owned\x07",     "\\x1b]2;owned\\x07"},
    {"NUL",                         {"a\0b", 3},            "a\\x00b"},
    {"tab, CR, LF",                 "\t\r\n",               "\\x09\\x0d\\x0a"},
    {"DEL",                         "\x7f",                 "\\x7f"},
    {"a raw C1 byte: CSI",          "\x9b" "31m",           "\\x9b31m"},
    {"C1 encoded: CSI as C2 9B",    "\xc2\x9b" "31m",       "\\xc2\\x9b31m"},
    {"C1 encoded: the first, 80h",  "\xc2\x80",             "\\xc2\\x80"},
    {"C1 encoded: the last, 9Fh",   "\xc2\x9f",             "\\xc2\\x9f"},
    {"overlong ESC",                "\xe0\x80\x9b" "31m",   "\\xe0\\x80\\x9b31m"},
    {"overlong ESC in two bytes",   "\xc0\x9b",             "\\xc0\\x9b"},
    {"overlong slash in four",      "\xf0\x80\x80\xaf",     "\\xf0\\x80\\x80\\xaf"},
    {"a surrogate",                 "\xed\xa0\x80",         "\\xed\\xa0\\x80"},
    {"above U+10FFFF",              "\xf4\x90\x80\x80",     "\\xf4\\x90\\x80\\x80"},
    {"a stray continuation",        "a\x80" "b",            "a\\x80b"},
    {"FFh",                         "\xff",                 "\\xff"},
    {"a character cut at the end",  "a\xe2\x98",            "a\\xe2\\x98"},
    {"a character cut by ESC",      "\xc3\x1b[2J",          "\\xc3\\x1b[2J"},
    {"Latin-1, not UTF-8"  ,         "caf\xe9.gif",          "caf\\xe9.gif"},
};
// clang-format on

TEST(Escaped, ShowsValidTextAsItIsAndEveryOtherByteAsHex) {
  // EXPECT lets the remaining rows run after a mismatch, and the row's description tells which one
  // failed.
  for (const EscapedCase& c : kCases) EXPECT_EQ(Escaped(c.text), c.shown) << c.what;
}

// Whatever the bytes, what is shown is valid UTF-8 with no control in it.
TEST(Escaped, NoByteStringSendsAControl) {
  std::string bytes;
  for (int first = 0; first < 256; ++first) {
    // With the fixed last byte 9Bh these reach both outcomes: E2 80 9B is the valid U+201B, while
    // a second byte of C2h makes the tail C2 9B, the encoded control U+009B.
    for (int second : {0x00, 0x1b, 0x80, 0x9b, 0xa0, 0xbf, 0xc2}) {
      bytes = {static_cast<char>(first), static_cast<char>(second), '\x9b'};
      std::string shown = Escaped(bytes);
      for (std::size_t at = 0; at < shown.size();) {
        utf8::Decoded decoded = utf8::DecodeCharacter(std::string_view(shown).substr(at));
        ASSERT_TRUE(decoded.valid) << std::hex << first << " " << second;
        // Tests the decoded character, not its bytes: 9Bh is harmless inside U+201B but a control
        // as U+009B. The second range takes in DEL and C1.
        ASSERT_FALSE(decoded.character < 0x20 ||
                     (decoded.character >= 0x7F && decoded.character <= 0x9F))
            << std::hex << first << " " << second;
        // Steps over the whole character, so a continuation byte is not decoded as a start.
        at += decoded.length;
      }
    }
  }
}

}  // namespace
