#pragma once

// The shell's screen helpers: the text writer with inline colour codes, the
// line drawers, the beep, a key wait on a set of keys, number and file-name
// texts, a direct attribute fill and the message line. Positions are 1-based
// screen columns and rows; the shell's window is always the whole screen.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/text.h"
#include "platform/keystrokes.h"

// Writes the text at (column, row), or where the cursor stands when either is
// 0. A backslash and the character after it are a code, and write nothing:
// \G light grey, \W white (the foreground alone, blink off), \H blink on,
// \R black on light grey (the whole attribute); \\ writes one backslash; a
// backslash before any other character is dropped with it. The attribute
// stays as the text leaves it. At most 254 characters.
void WriteAt(uint8_t column, uint8_t row, std::string_view text);

// Writes each byte of the text at the cursor as the screen's glyph for it, in
// the current attribute: no codes, and the console's controls (CR, LF, BS,
// BEL) are shown, not obeyed. For bytes that come from a file.
void WriteGlyphs(std::string_view text);

// A line of `length` cells (at least 2) in the current attribute, its ends
// as T-junctions: ├──┤ rightwards from (column, row), ┬││┴ downwards.
void DrawHLine(uint8_t column, uint8_t row, uint8_t length);
void DrawVLine(uint8_t column, uint8_t row, uint8_t length);

// A tone of `frequency` Hz for `duration` ms, only while SoundOn is set;
// otherwise it returns at once.
void Beep(uint16_t frequency, uint16_t duration);

inline constexpr uint8_t kEnterKey = keystroke::Character(keystroke::kEnter);
inline constexpr uint8_t kEscKey = keystroke::Character(keystroke::kEsc);

// A set of keys: an ordinary key stands for its character code, an extended
// key for its scan code OR 80h.
class KeySet {
 public:
  constexpr KeySet(std::initializer_list<uint8_t> keys) {
    for (uint8_t key : keys) Words[key / 64] |= uint64_t{1} << (key % 64);
  }
  constexpr bool Contains(uint8_t key) const { return (Words[key / 64] >> (key % 64)) & 1; }
  constexpr bool Empty() const {
    for (uint64_t word : Words)
      if (word != 0) return false;
    return true;
  }

 private:
  std::array<uint64_t, 4> Words{};
};

// Reads keys until one is in the set, and leaves it in `key`; keys outside
// the set are dropped. An empty set returns at once and leaves `key` alone.
void WaitKeyIn(uint8_t& key, const KeySet& keys);

// Decimal digits, no sign, no leading zeros: 0 gives "0", 65535 "65535".
Text<5> NumberText(uint16_t value);

// Stores the attribute into `count` cells from (column, row) in video memory,
// going on at the start of the next row past column 80; the characters, the
// cursor and the console's current attribute stay as they are.
void SetAttrRun(uint8_t column, uint8_t row, uint8_t count, uint8_t attribute);

// `count` blanks from (column, row) in the current attribute.
void WriteBlanks(uint8_t column, uint8_t row, uint8_t count);

// The message line: row 8 of the main screen from column 36, where the image
// prompt, the parameters panel's help and a load's failure are written.
inline constexpr uint8_t kMessageColumn = 36;
inline constexpr uint8_t kMessageRow = 8;

// The message in white on the message line until Enter; then columns 34 to
// 75 of its row are blanked in the current attribute.
void ShowMessage(std::string_view message);

// The file name of a DOS path without directory and extension, cut to 8
// characters: PICTURE for C:\GIF\PICTURE.GIF, X for A:X.GIF.
Text<8> BaseName(const Text<79>& path);
