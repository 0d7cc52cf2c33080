#include "frontend/browser/browser_keys.h"

#include "base/cp437.h"
#include "platform/keystrokes.h"

namespace frontend::browser {

namespace {

struct NamedKey {
  std::string_view key;
  uint16_t keystroke;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", keystroke::kEnter},         {"Escape", keystroke::kEsc},
    {"Backspace", keystroke::kBackspace}, {"Tab", keystroke::kTab},
    {"ArrowUp", keystroke::kUp},          {"ArrowDown", keystroke::kDown},
    {"ArrowLeft", keystroke::kLeft},      {"ArrowRight", keystroke::kRight},
    {"Home", keystroke::kHome},           {"End", keystroke::kEnd},
    {"PageUp", keystroke::kPageUp},       {"PageDown", keystroke::kPageDown},
    {"Insert", keystroke::kInsert},       {"Delete", keystroke::kDelete},
    {"F1", keystroke::Function(1)},       {"F2", keystroke::Function(2)},
    {"F3", keystroke::Function(3)},       {"F4", keystroke::Function(4)},
    {"F5", keystroke::Function(5)},       {"F6", keystroke::Function(6)},
    {"F7", keystroke::Function(7)},       {"F8", keystroke::Function(8)},
    {"F9", keystroke::Function(9)},       {"F10", keystroke::Function(10)},
};

constexpr uint16_t kShiftTab = 0x0F00;

// The letter of a letter key's code ("KeyS" is 'S'), or 0.
char LetterOfCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return code[3];
  return 0;
}

// The one character a key types, or -1 when `key` is a name or several characters.
int32_t SingleCodePoint(std::string_view key) {
  if (key.empty()) return -1;
  auto byte = [&](std::size_t i) { return static_cast<uint8_t>(key[i]); };
  uint8_t lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
  if (key.size() != length) return -1;
  if (length == 1) return lead;
  int32_t point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) point = point << 6 | (byte(i) & 0x3F);
  return point;
}

// A character typed: ASCII from its key; any other character that code page
// 437 shows as itself with scan code 0, as a PC gives a character typed with
// Alt on the numeric pad.
uint16_t TypedCharacter(int32_t point) {
  if (point >= 0x20 && point < 0x7F) {
    char c = static_cast<char>(point);
    return keystroke::Make(keystroke::CharacterScanCode(c), static_cast<uint8_t>(c));
  }
  for (std::size_t byte = 0x80; byte < 0xFF; ++byte)
    if (cp437::kGlyphs[byte] == static_cast<char32_t>(point))
      return keystroke::Make(0, static_cast<uint8_t>(byte));
  return 0;
}

}  // namespace

uint16_t KeystrokeOf(std::string_view key, std::string_view code, unsigned modifiers) {
  if (modifiers & kMeta) return 0;
  bool ctrl = (modifiers & kCtrl) != 0;
  bool alt = (modifiers & kAlt) != 0;
  // Ctrl with Alt is AltGr on many layouts: the character it types counts.
  bool ctrlOrAlt = ctrl != alt;
  if (key == "Enter" && ctrl) return keystroke::kCtrlEnter;
  if (key == "Tab" && (modifiers & kShift)) return kShiftTab;
  if (char letter = LetterOfCode(code); letter && ctrlOrAlt)
    return ctrl ? keystroke::Ctrl(letter) : keystroke::Alt(letter);
  for (const NamedKey& named : kNamedKeys)
    if (named.key == key) return named.keystroke;
  if (ctrlOrAlt) return 0;
  int32_t point = SingleCodePoint(key);
  return point < 0 ? 0 : TypedCharacter(point);
}

}  // namespace frontend::browser
