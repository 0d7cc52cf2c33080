#pragma once

// Text as it may stand on a terminal, for messages that show a name or an
// argument: what is valid UTF-8 (utf8.h: no overlong form, no surrogate,
// nothing above U+10FFFF) and no control is shown as it is; a control (C0,
// DEL, and C1 whether a raw byte or encoded, C2h 80h to C2h 9Fh) and every
// byte that is no part of a valid character are shown as \xNN, one for each
// byte, and the backslash as \\. So no name can send the terminal a command,
// and what is shown tells the bytes it stands for.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"

inline std::string Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    utf8::Decoded decoded = utf8::DecodeCharacter(text.substr(at));
    const char32_t c = decoded.character;
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    if (decoded.valid && c == '\\') {
      shown += "\\\\";
    } else if (decoded.valid && !control) {
      shown += text.substr(at, decoded.length);
    } else {
      for (char byte : text.substr(at, decoded.length)) {
        const auto value = static_cast<uint8_t>(byte);
        shown += "\\x";
        shown += kHex[value >> 4];
        shown += kHex[value & 0x0F];
      }
    }
    at += decoded.length;
  }
  return shown;
}
