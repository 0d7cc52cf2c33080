#pragma once

// What each key a terminal can report gives on a PC keyboard: the BIOS
// keystroke (scan code and character code). 0 means the key has no keystroke
// and is swallowed.

#include <cstdint>

#include "frontend/terminal/key_decoder.h"

namespace frontend {

// A byte 00h-7Fh as the terminal sends it for a key: letters, digits,
// punctuation and blank with the scan code of their key on a PC keyboard,
// the control characters as Ctrl-letters, 08h and 7Fh as Backspace, 09h Tab,
// 0Dh Enter. ESC (1Bh) is not a key by itself and gives 0.
uint16_t AsciiKey(uint8_t byte);

// The key with Alt held: Alt-letters, Alt-digits, Alt-minus and Alt-equals.
uint16_t AltKey(uint8_t byte);

// The key with Ctrl held, as a PC keyboard gives it: Ctrl-letters (Ctrl-H,
// Ctrl-I and Ctrl-M too, apart from Backspace, Tab and Enter), Ctrl-[ \ ] ^ _ @.
uint16_t CtrlKey(uint8_t byte);

// Keys whose terminal sequence ends in a letter: `CSI A` or `SS3 A` is Up,
// and so on for Down, Right, Left, Home, End, F1-F4 and Shift-Tab (`CSI Z`).
uint16_t FinalLetterKey(char final);

// Keys of the form `CSI n ~`: 1 and 7 Home, 2 Ins, 3 Del, 4 and 8 End, 5 PgUp,
// 6 PgDn, 11-15 and 17-21 F1-F10.
uint16_t TildeKey(int number);

// The Linux console's F1-F5: `CSI [ A` to `CSI [ E`.
uint16_t LinuxFunctionKey(char final);

// A key reported by its Unicode code point and modifiers, as kitty's `CSI u`
// (and xterm's `CSI 27 ; m ; c ~`) do. `modifiers` is the bit set of the
// protocol (1 Shift, 2 Alt, 4 Ctrl, ...), already less one.
uint16_t CodePointKey(uint32_t codePoint, unsigned modifiers);

// A character typed as text. ASCII as AsciiKey; xterm's Alt-letters in their
// 8th-bit form (U+00C1-U+00DA, U+00E1-U+00FA: the letter with bit 7 set) as
// AltKey; any other character that code page 437 has arrives as that
// character with scan code 0, as a PC gives a character typed on the numeric
// pad with Alt.
uint16_t TypedCharacterKey(uint32_t codePoint);

// Which of our questions a sequence that is not a key answers, by its
// introducer, private marker, final byte and first parameter; Answer::kNone
// for none. A plain `CSI 1 ; m R` is F3 with modifiers, never a cursor
// report: only the forms that no key takes are answers.
Answer RecogniseAnswer(const TerminalReply& reply);

}  // namespace frontend
