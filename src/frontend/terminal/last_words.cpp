#include "frontend/terminal/last_words.h"

#include "base/cp437.h"

namespace frontend {

std::string LastWordsForTerminal(std::string_view cp437Text) {
  std::string out;
  bool lineOpen = false;
  for (std::size_t i = 0; i < cp437Text.size(); ++i) {
    auto byte = static_cast<uint8_t>(cp437Text[i]);
    if (byte == '\r' || byte == '\n') {
      // CR LF, a lone CR and a lone LF each end one line.
      if (byte == '\r' && i + 1 < cp437Text.size() && cp437Text[i + 1] == '\n') ++i;
      out += "\r\n";
      lineOpen = false;
    } else if (byte == '\a' || byte == '\b') {
      // The console's controls that leave no character behind.
    } else {
      out += cp437::kUtf8Glyphs[byte].View();
      lineOpen = true;
    }
  }
  if (lineOpen) out += "\r\n";
  return out;
}

}  // namespace frontend
