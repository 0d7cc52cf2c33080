/*
 * Maps what the terminal sends (plain bytes, final letters, tilde numbers, Unicode code points) to
 * 16-bit keystrokes, scan code in the high byte and character in the low one. KeyDecoder calls the
 * lookups once it has split the input into characters and sequences. A result of 0 means no key,
 * and PushKey drops it. A control sequence without a marker or intermediate byte is tried as a key
 * first; if that gives 0, or it could be no key, RecogniseAnswer matches it against the forms of
 * the expected answers. The tables are constant, so the lookups share no changing state and may
 * come in any order.
 */
#include "frontend/terminal/key_tables.h"

#include <array>

#include "base/cp437.h"
#include "platform/keystrokes.h"

namespace frontend {

namespace {

using keystroke::Make;

constexpr uint16_t kShiftTab = 0x0F00;
constexpr uint16_t kCtrlBackspace = 0x0E7F;

// Control characters that are not Ctrl-letters, with the key that types them.
constexpr keystroke::CharacterKey kControlSymbols[] = {
    {'\x00', 0x03}, {'\x1C', 0x2B}, {'\x1D', 0x1B}, {'\x1E', 0x07}, {'\x1F', 0x0C},
};

// Indexed by the ASCII byte. Later steps overwrite earlier ones, so their order matters.
constexpr std::array<uint16_t, 128> kAsciiKeys = [] {
  std::array<uint16_t, 128> keys{};
  for (uint8_t c = ' '; c < 0x7F; ++c)
    keys[c] = Make(keystroke::CharacterScanCode(static_cast<char>(c)), c);
  for (uint8_t i = 0; i < 26; ++i) keys[1u + i] = keystroke::Ctrl(static_cast<char>('A' + i));
  for (keystroke::CharacterKey key : kControlSymbols) {
    auto character = static_cast<uint8_t>(key.character);
    keys[character] = Make(key.scan, character);
  }
  // 08h, 09h and 0Dh are also Ctrl-H, Ctrl-I and Ctrl-M, which the letter loop has filled in. Set
  // before that loop, Backspace, Tab and Enter would be lost.
  keys[0x08] = keystroke::kBackspace;
  keys[0x09] = keystroke::kTab;
  keys[0x0D] = keystroke::kEnter;
  // KeyDecoder takes ESC itself before it looks here, and CtrlKey answers '[' without this entry.
  keys[0x1B] = 0;
  keys[0x7F] = keystroke::kBackspace;
  return keys;
}();

// Bytes not set here stay 0, so Alt with them types nothing.
constexpr std::array<uint16_t, 128> kAltKeys = [] {
  std::array<uint16_t, 128> keys{};
  for (uint8_t i = 0; i < 26; ++i) {
    keys['a' + i] = keystroke::Alt(static_cast<char>('a' + i));
    keys['A' + i] = keystroke::Alt(static_cast<char>('A' + i));
  }
  // Alt-1 to Alt-9 are 78h to 80h, Alt-0 81h, then Alt-minus and Alt-equals.
  for (uint8_t i = 1; i <= 9; ++i) keys['0' + i] = Make(static_cast<uint8_t>(0x77 + i), 0);
  keys['0'] = Make(0x81, 0);
  keys['-'] = Make(0x82, 0);
  keys['='] = Make(0x83, 0);
  return keys;
}();

struct FinalKey {
  char final;
  uint16_t keystroke;
};

constexpr FinalKey kFinalLetterKeys[] = {
    {'A', keystroke::kUp},
    {'B', keystroke::kDown},
    {'C', keystroke::kRight},
    {'D', keystroke::kLeft},
    {'H', keystroke::kHome},
    {'F', keystroke::kEnd},
    {'P', keystroke::Function(1)},
    {'Q', keystroke::Function(2)},
    {'R', keystroke::Function(3)},
    {'S', keystroke::Function(4)},
    {'Z', kShiftTab},
};

// Used only after ESC [ [, where A means F1; after a plain ESC [ the same letter is the Up key.
constexpr FinalKey kLinuxFunctionKeys[] = {
    {'A', keystroke::Function(1)}, {'B', keystroke::Function(2)}, {'C', keystroke::Function(3)},
    {'D', keystroke::Function(4)}, {'E', keystroke::Function(5)},
};

struct NumberKey {
  int number;
  uint16_t keystroke;
};

// The numbers have gaps: F5 is 15 but F6 is 17, so 16 finds nothing.
constexpr NumberKey kTildeKeys[] = {
    {1, keystroke::kHome},        {2, keystroke::kInsert},      {3, keystroke::kDelete},
    {4, keystroke::kEnd},         {5, keystroke::kPageUp},      {6, keystroke::kPageDown},
    {7, keystroke::kHome},        {8, keystroke::kEnd},         {11, keystroke::Function(1)},
    {12, keystroke::Function(2)}, {13, keystroke::Function(3)}, {14, keystroke::Function(4)},
    {15, keystroke::Function(5)}, {17, keystroke::Function(6)}, {18, keystroke::Function(7)},
    {19, keystroke::Function(8)}, {20, keystroke::Function(9)}, {21, keystroke::Function(10)},
};

template <typename Table>
uint16_t FindFinal(const Table& table, char final) {
  for (FinalKey key : table)
    if (key.final == final) return key.keystroke;
  return 0;
}

// The modifier bits of kitty's protocol that matter here; the lock keys do not.
constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4, kLocks = 64 | 128;

// Keys whose code point is a control character in kitty's reports.
struct ControlCodePoint {
  uint32_t codePoint;
  uint16_t plain;  // unmodified or with Shift
  uint16_t shift;
  uint16_t ctrl;
};

constexpr ControlCodePoint kControlCodePoints[] = {
    {27, keystroke::kEsc, keystroke::kEsc, keystroke::kEsc},
    {13, keystroke::kEnter, keystroke::kEnter, keystroke::kCtrlEnter},
    {9, keystroke::kTab, kShiftTab, 0},
    {127, keystroke::kBackspace, keystroke::kBackspace, kCtrlBackspace},
    {8, keystroke::kBackspace, keystroke::kBackspace, kCtrlBackspace},
};

// The answers by their form; kAny where the first parameter may be anything.
constexpr int kAny = -2;
// For string kinds, final is compared with the first byte of the text, as a string has no final
// byte.
struct AnswerForm {
  TerminalReply::Kind kind;
  char marker;
  char final;
  int firstParameter;
  Answer answer;
};

// clang-format off
constexpr AnswerForm kAnswerForms[] = {
    {TerminalReply::Kind::kCsi, '?', 'c', kAny, Answer::kDeviceAttributes},
    {TerminalReply::Kind::kCsi, '?', 'R', kAny, Answer::kCursorPosition},
    {TerminalReply::Kind::kCsi, 0,   'R', kAny, Answer::kCursorPosition},  // row 1 is a key
    {TerminalReply::Kind::kCsi, '?', 'u', kAny, Answer::kKittyKeyboard},
    {TerminalReply::Kind::kCsi, 0,   't', 8,    Answer::kTextAreaCells},
    {TerminalReply::Kind::kCsi, 0,   't', 6,    Answer::kCellPixels},
    {TerminalReply::Kind::kCsi, 0,   't', 4,    Answer::kTextAreaPixels},
    {TerminalReply::Kind::kCsi, '?', 'S', 2,    Answer::kLargestSixel},
    {TerminalReply::Kind::kApc, 0,   'G', kAny, Answer::kKittyGraphics},  // the text's first byte
};
// clang-format on

}  // namespace

uint16_t AsciiKey(uint8_t byte) { return byte < 128 ? kAsciiKeys[byte] : 0; }

uint16_t AltKey(uint8_t byte) { return byte < 128 ? kAltKeys[byte] : 0; }

uint16_t CtrlKey(uint8_t byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'))
    return keystroke::Ctrl(static_cast<char>(byte));
  if (byte == '[') return keystroke::kCtrlBracket;
  if (byte == '2') byte = '@';
  if (byte == '6') byte = '^';
  if (byte == '-') byte = '_';
  if (byte < '@' || byte > '_') return 0;
  return AsciiKey(byte & 0x1F);
}

uint16_t FinalLetterKey(char final) { return FindFinal(kFinalLetterKeys, final); }

uint16_t LinuxFunctionKey(char final) { return FindFinal(kLinuxFunctionKeys, final); }

uint16_t TildeKey(int number) {
  for (NumberKey key : kTildeKeys)
    if (key.number == number) return key.keystroke;
  return 0;
}

// Lock bits are cleared first, so Ctrl-C with Num Lock on is still Ctrl-C. The control code points
// come before the general rules, since they have their own Shift and Ctrl forms. Modifier bits
// beyond Shift, Alt and Ctrl give no key, except with Esc.
uint16_t CodePointKey(uint32_t codePoint, unsigned modifiers) {
  modifiers &= ~kLocks;
  for (const ControlCodePoint& key : kControlCodePoints) {
    if (key.codePoint != codePoint) continue;
    if (modifiers == 0) return key.plain;
    if (modifiers == kShift) return key.shift;
    if (modifiers == kCtrl) return key.ctrl;
    // Esc stays Esc under any other mix of modifiers; Alt-Enter, for one, types nothing.
    return codePoint == 27 ? keystroke::kEsc : 0;
  }
  if (modifiers == 0) return TypedCharacterKey(codePoint);
  if (codePoint >= 128) return 0;
  auto byte = static_cast<uint8_t>(codePoint);
  if (modifiers == kShift) {
    bool lower = byte >= 'a' && byte <= 'z';
    return AsciiKey(lower ? static_cast<uint8_t>(byte - 32) : byte);
  }
  if (modifiers == kCtrl || modifiers == (kCtrl | kShift)) return CtrlKey(byte);
  if (modifiers == kAlt || modifiers == (kAlt | kShift)) return AltKey(byte);
  return 0;
}

uint16_t TypedCharacterKey(uint32_t codePoint) {
  if (codePoint < 128) return AsciiKey(static_cast<uint8_t>(codePoint));
  uint32_t low = codePoint & 0x7F;
  // A terminal may send Alt as the eighth bit: E9h is 69h with that bit set, so U+00E9 becomes
  // Alt-I. These ranges are therefore never looked up in code page 437.
  bool eighthBitLetter =
      (codePoint >= 0xC1 && codePoint <= 0xDA) || (codePoint >= 0xE1 && codePoint <= 0xFA);
  if (eighthBitLetter) return AltKey(static_cast<uint8_t>(low));
  int byte = cp437::ByteOfGlyph(codePoint);
  return byte < 0 ? 0 : Make(0, static_cast<uint8_t>(byte));
}

Answer RecogniseAnswer(const TerminalReply& reply) {
  if (reply.intermediate != 0) return Answer::kNone;
  bool isString =
      reply.kind != TerminalReply::Kind::kCsi && reply.kind != TerminalReply::Kind::kSs3;
  char final = isString ? (reply.text.empty() ? '\0' : reply.text[0]) : reply.final;
  // A missing first parameter counts as -1, like one left empty. As kAny is -2, neither can be
  // confused with it. CSI 8 ; 24 ; 80 t has 8 here and matches kTextAreaCells.
  int first = reply.parameters.empty() ? -1 : reply.parameters[0];
  for (const AnswerForm& form : kAnswerForms) {
    if (form.kind == reply.kind && form.marker == reply.marker && form.final == final &&
        (form.firstParameter == kAny || form.firstParameter == first))
      return form.answer;
  }
  return Answer::kNone;
}

}  // namespace frontend
