/*
 * Checks the UTF-8 decoder and encoder against a table of byte strings and against each other. The
 * table rows are decoded twice, once from a view of the remaining bytes and once byte by byte
 * through a Decoder, and both results become readable text that is compared with the row. The
 * first text also lists rejected bytes; the streamed one cannot, so the expected text is cut down
 * to its valid items for that comparison. A second test encodes code points at the edges of the
 * encoded lengths and decodes them again.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// A text as what the decoder makes of it: "U+263A" for a character, "xE0"
// for a byte taken alone as no character, one blank between.
std::string Characters(std::string_view text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    // The view runs to the end of the text, so the decoder can tell a character cut short there,
    // as with E2 98.
    utf8::Decoded decoded = utf8::DecodeCharacter(text.substr(at));
    char item[16];
    if (decoded.valid) {
      std::snprintf(item, sizeof item, "U+%04X", static_cast<unsigned>(decoded.character));
    } else {
      // The mask undoes the sign extension where char is signed: E0h would otherwise print as
      // FFFFFFE0.
      std::snprintf(item, sizeof item, "x%02X", static_cast<unsigned>(text[at] & 0xFF));
    }
    shown += (shown.empty() ? "" : " ") + std::string(item);
    // For a rejected byte the table expects a step of one, as E0 80 9B gives three items. A length
    // of zero would keep this loop from ending.
    at += decoded.length;
  }
  return shown;
}

// The same text fed a byte at a time, as a terminal's keys are: a byte that
// cannot go on with a character drops it and starts anew. Only the valid
// characters come out.
std::string StreamedCharacters(std::string_view text) {
  std::string shown;
  utf8::Decoder decoder;
  bool inside = false;
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    // Continue is asked only inside a character. A byte it refuses is offered to Start at once,
    // not lost: in E2 C3 A9 the C3 drops the E2 and begins U+00E9.
    bool taken = inside && decoder.Continue(byte);
    if (!taken) inside = decoder.Start(byte);
    if (inside && decoder.Complete()) {
      char item[16];
      std::snprintf(item, sizeof item, "U+%04X", static_cast<unsigned>(decoder.Character()));
      shown += (shown.empty() ? "" : " ") + std::string(item);
      // Without this a surplus continuation byte, the last of C3 A9 A9, would go to Continue on a
      // finished character instead of to Start.
      inside = false;
    }
  }
  return shown;
}

// Keeps the items that begin with U: "xE2 x98 U+0041" becomes "U+0041", and a text of rejected
// bytes alone becomes empty.
std::string OnlyValid(const std::string& characters) {
  std::string valid;
  for (std::size_t at = 0; at < characters.size();) {
    std::size_t end = characters.find(' ', at);
    // After the last blank end is npos, and the huge count npos - at makes substr take the rest.
    std::string item = characters.substr(at, end - at);
    if (item[0] == 'U') valid += (valid.empty() ? "" : " ") + item;
    at = end == std::string::npos ? characters.size() : end + 1;
  }
  return valid;
}

struct Utf8Case {
  const char* what;
  // The NUL row gives its length, since a view made from a plain literal stops at the first NUL. A
  // literal is split where a hex escape would swallow the next character, as in "\x98" "A".
  std::string_view bytes;
  const char* characters;
};

// clang-format off
const Utf8Case kCases[] = {
    {"ASCII, controls included",             "A\x1b\x7f",              "U+0041 U+001B U+007F"},
    {"the NUL byte",                         {"\0", 1},                "U+0000"},
    {"the first and last of two bytes",      "\xc2\x80\xdf\xbf",       "U+0080 U+07FF"},
    {"the first and last of three bytes",    "\xe0\xa0\x80\xef\xbf\xbf", "U+0800 U+FFFF"},
    {"the first and last of four bytes",     "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", "U+10000 U+10FFFF"},
    {"a smiley, a no-break space",           "\xe2\x98\xba\xc2\xa0",   "U+263A U+00A0"},
    {"the last before the surrogates",       "\xed\x9f\xbf",           "U+D7FF"},
    {"the first after them",                 "\xee\x80\x80",           "U+E000"},
    {"overlong ESC in three bytes",          "\xe0\x80\x9b" "31m",     "xE0 x80 x9B U+0033 U+0031 U+006D"},
    {"overlong slash in two bytes",          "\xc0\xaf",               "xC0 xAF"},
    {"overlong in two bytes, the highest",   "\xc1\xbf",               "xC1 xBF"},
    {"overlong in three bytes, the highest", "\xe0\x9f\xbf",           "xE0 x9F xBF"},
    {"overlong in four bytes, the highest",  "\xf0\x8f\xbf\xbf",       "xF0 x8F xBF xBF"},
    {"the first surrogate",                  "\xed\xa0\x80",           "xED xA0 x80"},
    {"the last surrogate",                   "\xed\xbf\xbf",           "xED xBF xBF"},
    {"above U+10FFFF",                       "\xf4\x90\x80\x80",       "xF4 x90 x80 x80"},
    {"a first byte of five bytes",           "\xf8\x88\x80\x80\x80",   "xF8 x88 x80 x80 x80"},
    {"F5h and FFh begin nothing",            "\xf5\x80\xff",           "xF5 x80 xFF"},
    {"a raw C1 byte",                        "\x9b",                   "x9B"},
    {"a character cut at the end",           "\xe2\x98",               "xE2 x98"},
    {"a character cut by ASCII",             "\xe2\x98" "A",           "xE2 x98 U+0041"},
    {"a character cut by ESC",               "\xc3\x1b[A",             "xC3 U+001B U+005B U+0041"},
    {"a character cut by another",           "\xe2\xc3\xa9",           "xE2 U+00E9"},
    {"a continuation too many",              "\xc3\xa9\xa9",           "U+00E9 xA9"},
};
// clang-format on

TEST(Utf8, DecodesOnlyWhatUnicodeCallsUtf8) {
  for (const Utf8Case& c : kCases) {
    EXPECT_EQ(Characters(c.bytes), c.characters) << c.what;
    // A byte at a time, the same characters come out.
    EXPECT_EQ(StreamedCharacters(c.bytes), OnlyValid(c.characters)) << c.what;
  }
}

// The list holds the last and first code points around each change of length (7Fh/80h, 7FFh/800h,
// FFFFh/10000h) and the two neighbours of the surrogates.
TEST(Utf8, EncodesWhatItDecodes) {
  for (char32_t c : {U'\0', U'A', U'\x7F', U'\x80', U'\xA0', U'\x7FF', U'\x800', U'\x263A',
                     U'\xD7FF', U'\xE000', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
    utf8::Encoded encoded = utf8::Encode(c);
    utf8::Decoded decoded = utf8::DecodeCharacter(encoded.View());
    EXPECT_TRUE(decoded.valid) << static_cast<unsigned>(c);
    EXPECT_EQ(decoded.character, c);
    // Equal lengths show that the decoder used up the whole encoding.
    EXPECT_EQ(decoded.length, encoded.length);
  }
}

}  // namespace
