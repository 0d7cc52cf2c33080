#pragma once

// The selector window: where its path line and grid lie, and one browse of
// the list with the keys.

#include <cstdint>

#include "base/text.h"
#include "selector/selector.h"

namespace selector {

struct SelectorLayout {
  uint8_t ListLeft;      // screen column of the first cell column
  uint8_t ListTop;       // screen row just above the first cell row
  uint8_t ListColumns;   // cells across
  uint8_t ListRows;      // cells down
  uint8_t PathLeft;      // screen column of the path line
  uint8_t PathTop;       // screen row of the path line
  uint8_t PathWidth;     // characters of the path line
  uint8_t TextColour;    // a normal cell's attribute, the path line's foreground
  uint8_t HighlightInk;  // the highlighted cell's foreground, on TextColour
};

const SelectorLayout& Layout();

// How a browse ended, by its first character:
//   "f" and the file's entry   Enter on a file that FileHook left chosen
//   "p" and the entry          Enter on a directory or the parent entry
//   "d A:\"                    a drive key
//   "n"                        Enter on an empty list
//   "x"                        Esc
using BrowseResult = Text<15>;

// Shows the list built for path, the first entry highlighted, and runs the
// key loop until a key ends the browse.
BrowseResult Browse(const Text<79>& path, FileHook fileHook, KeyHook keyHook);

}  // namespace selector
