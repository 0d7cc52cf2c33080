#pragma once

// BIOS keystrokes: scan code in the high byte, character code in the low one.

#include <cstdint>

namespace keystroke {

constexpr uint16_t Make(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}
constexpr uint8_t ScanCode(uint16_t keystroke) { return static_cast<uint8_t>(keystroke >> 8); }
constexpr uint8_t Character(uint16_t keystroke) { return static_cast<uint8_t>(keystroke); }

inline constexpr uint16_t kEsc = 0x011B;
inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kCtrlEnter = 0x1C0A;
inline constexpr uint16_t kBackspace = 0x0E08;
inline constexpr uint16_t kTab = 0x0F09;
inline constexpr uint16_t kSpace = 0x3920;
inline constexpr uint16_t kCtrlBracket = 0x1A1B;  // Ctrl-[: character 1Bh, not the Esc key

inline constexpr uint16_t kHome = 0x4700;
inline constexpr uint16_t kUp = 0x4800;
inline constexpr uint16_t kPageUp = 0x4900;
inline constexpr uint16_t kLeft = 0x4B00;
inline constexpr uint16_t kRight = 0x4D00;
inline constexpr uint16_t kEnd = 0x4F00;
inline constexpr uint16_t kDown = 0x5000;
inline constexpr uint16_t kPageDown = 0x5100;
inline constexpr uint16_t kInsert = 0x5200;
inline constexpr uint16_t kDelete = 0x5300;

// F1 to F10: scan codes 3Bh to 44h.
constexpr uint16_t Function(int n) { return Make(static_cast<uint8_t>(0x3A + n), 0); }

// The scan code of each letter key, A to Z.
inline constexpr uint8_t kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};
// The scan code of each digit key, 0 to 9.
inline constexpr uint8_t kDigitScanCodes[10] = {0x0B, 0x02, 0x03, 0x04, 0x05,
                                                0x06, 0x07, 0x08, 0x09, 0x0A};

// A key and a character it types.
struct CharacterKey {
  char character;
  uint8_t scan;
};
// The keys of the space and the punctuation characters, shifted and not.
inline constexpr CharacterKey kSymbolKeys[] = {
    {' ', 0x39},  {'`', 0x29}, {'~', 0x29}, {'!', 0x02}, {'@', 0x03},  {'#', 0x04}, {'$', 0x05},
    {'%', 0x06},  {'^', 0x07}, {'&', 0x08}, {'*', 0x09}, {'(', 0x0A},  {')', 0x0B}, {'-', 0x0C},
    {'_', 0x0C},  {'=', 0x0D}, {'+', 0x0D}, {'[', 0x1A}, {'{', 0x1A},  {']', 0x1B}, {'}', 0x1B},
    {'\\', 0x2B}, {'|', 0x2B}, {';', 0x27}, {':', 0x27}, {'\'', 0x28}, {'"', 0x28}, {',', 0x33},
    {'<', 0x33},  {'.', 0x34}, {'>', 0x34}, {'/', 0x35}, {'?', 0x35},
};

// The scan code of the key that types a printable character, shifted or
// not; 0 for any other character.
constexpr uint8_t CharacterScanCode(char c) {
  if (c >= 'a' && c <= 'z') return kLetterScanCodes[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetterScanCodes[c - 'A'];
  if (c >= '0' && c <= '9') return kDigitScanCodes[c - '0'];
  for (CharacterKey key : kSymbolKeys)
    if (key.character == c) return key.scan;
  return 0;
}

// Letters: 'a'..'z' or 'A'..'Z' (the character as typed), Ctrl- and Alt-.
constexpr uint16_t Letter(char c) {
  char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return Make(kLetterScanCodes[upper - 'A'], static_cast<uint8_t>(c));
}
constexpr uint16_t Ctrl(char letter) {
  char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
  return Make(kLetterScanCodes[upper - 'A'], static_cast<uint8_t>(upper - 'A' + 1));
}
constexpr uint16_t Alt(char letter) {
  char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
  return Make(kLetterScanCodes[upper - 'A'], 0);
}

inline constexpr uint16_t kAltS = Alt('S');  // 1F00h
inline constexpr uint16_t kAltD = Alt('D');  // 2000h
inline constexpr uint16_t kAltV = Alt('V');  // 2F00h

}  // namespace keystroke
