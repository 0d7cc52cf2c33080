#pragma once

// Text from the command line as it may stand on a terminal, for the apps'
// messages: control bytes (C0, DEL, C1), bytes that are no UTF-8 and the
// backslash as \xNN or \\, so that no name or option can send the terminal a
// command.

#include <cstdint>
#include <string>
#include <string_view>

namespace apps {

inline std::string Escaped(std::string_view name) {
  std::string shown;
  for (std::size_t at = 0; at < name.size();) {
    const auto byte = static_cast<uint8_t>(name[at]);
    std::size_t length = byte < 0x80                    ? 1
                         : byte >= 0xC2 && byte <= 0xDF ? 2
                         : byte >= 0xE0 && byte <= 0xEF ? 3
                         : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                        : 0;
    for (std::size_t i = 1; i < length; ++i)
      if (at + i >= name.size() || (static_cast<uint8_t>(name[at + i]) & 0xC0) != 0x80) length = 0;
    const bool control = byte < 0x20 || byte == 0x7F ||
                         (byte == 0xC2 && length == 2 && static_cast<uint8_t>(name[at + 1]) < 0xA0);
    if (byte == '\\') {
      shown += "\\\\";
      ++at;
    } else if (length == 0 || control) {
      static constexpr char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
      ++at;
    } else {
      shown += name.substr(at, length);
      at += length;
    }
  }
  return shown;
}

}  // namespace apps
