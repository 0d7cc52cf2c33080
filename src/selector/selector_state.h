#pragma once

// Inside the selector: its state, one record shared by selector/*.cpp. The
// layout is set by SetSelectorLayout; the list is built afresh for each
// browse (BuildFileList) and read by the browse; the selection lives through
// one browse. ResetSelector (selector.h) empties it all.

#include <array>
#include <cstdint>

#include "selector/browse.h"
#include "selector/file_list.h"

namespace selector {

// The state of one browse. SelectedIndex is the FileList index of the
// highlighted cell; with a list that is not empty it lies in 1..EntryCount.
struct Selection {
  uint16_t ScrollRows;    // list rows scrolled off above the window
  uint16_t CursorRow;     // window row of the highlight, from 1
  uint16_t CursorColumn;  // column of the highlight, from 1
  uint16_t SelectedIndex;
  uint16_t UsedRows;   // window rows that hold entries
  uint16_t MaxScroll;  // list rows that do not fit in the window
  // At the last drawing.
  uint16_t DrawnScrollRows;
  uint16_t DrawnCursorRow;
  uint16_t DrawnCursorColumn;
};

struct SelectorState {
  SelectorLayout Layout;
  // Entries numbered from 1 (slot 0 is unused); room for the entries read
  // and the parent entry. Slots above EntryCount keep what an earlier, longer
  // list left there and are never read as entries.
  std::array<ListEntry, kMaxScanned + 2> FileList;
  uint16_t FileCount;   // entries 1 to FileCount are files
  uint16_t EntryCount;  // all entries, the parent entry included
  Selection Current;    // the browse under way
};

SelectorState& Selector();

}  // namespace selector
