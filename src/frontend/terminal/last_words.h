#pragma once

// What the program wrote on its screen while it ended (the internal-error
// report), repeated in the user's terminal once it is given back: code page
// 437 turned into UTF-8, every control byte shown as its glyph or dropped,
// lines ended with CR LF.

#include <string>
#include <string_view>

namespace frontend {

std::string LastWordsForTerminal(std::string_view cp437Text);

}  // namespace frontend
