#include "frontend/browser/browser_keys.h"

#include "base/cp437.h"
#include "base/utf8.h"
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

// Keys the browser keeps although the program would take them: find, print,
// reload and the developer tools, which a user of the page expects to work as
// on any other (Ctrl-F would be drive F:, which the page has not). Shift-Tab
// is the page's: it leaves the screen for the page's controls.
struct BrowserLetter {
  char letter;  // by the letter the key types or by where the key is
  unsigned modifiers;
};
constexpr BrowserLetter kBrowserLetters[] = {
    {'F', kCtrl},          {'P', kCtrl},          {'R', kCtrl},          {'R', kCtrl | kShift},
    {'I', kCtrl | kShift}, {'J', kCtrl | kShift}, {'C', kCtrl | kShift}, {'K', kCtrl | kShift},
};
constexpr std::string_view kBrowserNamedKeys[] = {"F5", "F12"};  // with any modifiers

// The letter of a letter key's code ("KeyS" is 'S'), or 0.
char LetterOfCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return code[3];
  return 0;
}

// The letter a key types, in upper case ("f" is 'F'), or 0.
char LetterOfKey(std::string_view key) {
  if (key.size() != 1) return 0;
  char c = key[0];
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c >= 'A' && c <= 'Z' ? c : '\0';
}

// The one character a key types, or -1 when `key` is a name or several characters.
int32_t SingleCodePoint(std::string_view key) {
  if (key.empty()) return -1;
  utf8::Decoded decoded = utf8::DecodeCharacter(key);
  return decoded.valid && decoded.length == key.size() ? static_cast<int32_t>(decoded.character)
                                                       : -1;
}

// A character typed: ASCII from its key; any other character that code page
// 437 shows as itself with scan code 0, as a PC gives a character typed with
// Alt on the numeric pad.
uint16_t TypedCharacter(int32_t point) {
  if (point >= 0x20 && point < 0x7F) {
    char c = static_cast<char>(point);
    return keystroke::Make(keystroke::CharacterScanCode(c), static_cast<uint8_t>(c));
  }
  int byte = cp437::ByteOfGlyph(static_cast<char32_t>(point));
  return byte < 0 ? 0 : keystroke::Make(0, static_cast<uint8_t>(byte));
}

bool BrowserKeeps(std::string_view key, std::string_view code, unsigned modifiers) {
  if (key == "Tab" && (modifiers & kShift)) return true;
  for (std::string_view named : kBrowserNamedKeys)
    if (key == named) return true;
  for (const BrowserLetter& browser : kBrowserLetters)
    if (browser.modifiers == modifiers &&
        (browser.letter == LetterOfKey(key) || browser.letter == LetterOfCode(code)))
      return true;
  return false;
}

}  // namespace

uint16_t KeystrokeOf(std::string_view key, std::string_view code, unsigned modifiers) {
  if ((modifiers & kMeta) || BrowserKeeps(key, code, modifiers)) return 0;
  bool ctrl = (modifiers & kCtrl) != 0;
  bool alt = (modifiers & kAlt) != 0;
  // Ctrl with Alt is AltGr on many layouts: the character it types counts.
  bool ctrlOrAlt = ctrl != alt;
  if (key == "Enter" && ctrl) return keystroke::kCtrlEnter;
  if (char letter = LetterOfCode(code); letter && ctrlOrAlt)
    return ctrl ? keystroke::Ctrl(letter) : keystroke::Alt(letter);
  for (const NamedKey& named : kNamedKeys)
    if (named.key == key) return named.keystroke;
  if (ctrlOrAlt) return 0;
  int32_t point = SingleCodePoint(key);
  return point < 0 ? 0 : TypedCharacter(point);
}

}  // namespace frontend::browser
