#pragma once

// UTF-8 as Unicode defines it, and nothing looser: no overlong form, no
// surrogate (U+D800 to U+DFFF), nothing above U+10FFFF. Either one byte at a
// time (utf8::Decoder, for bytes that arrive as a terminal sends them) or the
// character at the front of a text (utf8::DecodeCharacter); both follow the
// one table of first bytes below, and utf8::Encode goes the other way.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace utf8 {

// A first byte of two to four: how many bytes follow, and the range the
// second must lie in (every later one is 80h-BFh). The narrow ranges are
// where a wider range would let in an overlong form (E0h, F0h), a surrogate
// (EDh) or a code point above U+10FFFF (F4h). C0h, C1h and F5h-FFh begin
// nothing: anything they began would be overlong or beyond U+10FFFF.
struct LeadByte {
  uint8_t first, last;  // the first bytes the row covers
  uint8_t following;    // bytes after the first
  uint8_t low, high;    // the second byte's range
};

// clang-format off
inline constexpr LeadByte kLeadBytes[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x80, 0x8F},
};
// clang-format on

// One character, a byte at a time.
class Decoder {
 public:
  // The first byte of a character; false for a byte no character begins
  // with. An ASCII byte is a whole character at once.
  constexpr bool Start(uint8_t byte) {
    following_ = 0;
    if (byte < 0x80) {
      character_ = byte;
      return true;
    }
    for (const LeadByte& lead : kLeadBytes) {
      if (byte < lead.first || byte > lead.last) continue;
      following_ = lead.following;
      low_ = lead.low;
      high_ = lead.high;
      character_ = byte & (0x7Fu >> (lead.following + 1));
      return true;
    }
    return false;
  }

  // The next byte of the character begun; false when it cannot be one: the
  // bytes before it are then no character, and the byte is the caller's to
  // take as the start of what comes next.
  constexpr bool Continue(uint8_t byte) {
    if (following_ == 0 || byte < low_ || byte > high_) return false;
    character_ = character_ << 6 | (byte & 0x3Fu);
    --following_;
    low_ = 0x80;
    high_ = 0xBF;
    return true;
  }

  // Whether the bytes taken so far are a whole character.
  constexpr bool Complete() const { return following_ == 0; }
  constexpr char32_t Character() const { return character_; }

 private:
  char32_t character_ = 0;
  uint8_t following_ = 0;
  uint8_t low_ = 0x80;
  uint8_t high_ = 0xBF;
};

struct Decoded {
  bool valid;
  char32_t character;  // when valid
  std::size_t length;  // the bytes taken: 1 for a byte that begins no character
};

// The character at the front of a text (not empty). A byte that begins no
// whole character is taken alone, as invalid: a cut or broken sequence is
// each of its bytes in turn.
constexpr Decoded DecodeCharacter(std::string_view text) {
  Decoder decoder;
  if (decoder.Start(static_cast<uint8_t>(text[0]))) {
    std::size_t length = 1;
    while (!decoder.Complete() && length < text.size() &&
           decoder.Continue(static_cast<uint8_t>(text[length])))
      ++length;
    if (decoder.Complete()) return {true, decoder.Character(), length};
  }
  return {false, 0, 1};
}

// The UTF-8 bytes of a character: 1 to 4 of them.
struct Encoded {
  std::array<char, 4> bytes;
  uint8_t length;
  constexpr std::string_view View() const { return {bytes.data(), length}; }
};

// A code point at or below U+10FFFF that is no surrogate.
constexpr Encoded Encode(char32_t c) {
  auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (c < 0x80) return {{byte(c), 0, 0, 0}, 1};
  if (c < 0x800) return {{byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F)), 0, 0}, 2};
  if (c < 0x10000)
    return {{byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F)), 0},
            3};
  return {{byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)), byte(0x80 | ((c >> 6) & 0x3F)),
           byte(0x80 | (c & 0x3F))},
          4};
}

}  // namespace utf8
