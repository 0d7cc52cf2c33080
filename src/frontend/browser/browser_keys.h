#pragma once

// What a key pressed in the page gives on a PC keyboard: the BIOS keystroke
// of a keydown event, from its `key` (what the key means: "Enter", "a", "à")
// and its `code` (where the key is: "KeyA"), and the modifiers held. 0 means
// the program has no use for the key, and the browser keeps it.

#include <cstdint>
#include <string_view>

namespace frontend::browser {

enum Modifier : unsigned { kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8 };

uint16_t KeystrokeOf(std::string_view key, std::string_view code, unsigned modifiers);

}  // namespace frontend::browser
