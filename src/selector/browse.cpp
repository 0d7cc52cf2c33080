// One browse of the list: the highlight moved by the keys over a grid of
// cells, with only the cells that changed drawn again.

#include "selector/browse.h"

#include "base/cp437.h"
#include "platform/crt.h"
#include "platform/keystrokes.h"
#include "selector/file_list.h"
#include "selector/selector_path.h"
#include "selector/selector_state.h"

namespace selector {

namespace {

constexpr uint8_t kCellSpacing = 15;  // 14 characters and one blank column
constexpr uint8_t kEnterKey = keystroke::Character(keystroke::kEnter);
constexpr uint8_t kEscKey = keystroke::Character(keystroke::kEsc);

// The browse under way.
Selection& Current() { return Selector().Current; }

uint16_t Columns() { return Layout().ListColumns; }

// The Selector().FileList index of a cell of the window at the current scroll.
uint16_t IndexAt(uint16_t column, uint16_t row) {
  return static_cast<uint16_t>(Columns() * (Current().ScrollRows + row - 1) + column);
}

uint16_t HighlightedIndex() { return IndexAt(Current().CursorColumn, Current().CursorRow); }

// The row of the list the highlight is on, from 1.
uint16_t ListRow() { return static_cast<uint16_t>(Current().ScrollRows + Current().CursorRow); }
uint16_t LastListRow() { return static_cast<uint16_t>(Current().MaxScroll + Current().UsedRows); }

// The first character of an entry's name.
uint8_t Initial(uint16_t index) { return static_cast<uint8_t>(Selector().FileList[index][1]); }

void StartSelection() {
  uint16_t rowsNeeded = static_cast<uint16_t>((Selector().EntryCount + Columns() - 1) / Columns());
  uint16_t rows = Layout().ListRows;
  Current().UsedRows = rowsNeeded < rows ? rowsNeeded : rows;
  Current().MaxScroll = rowsNeeded > rows ? static_cast<uint16_t>(rowsNeeded - rows) : 0;
  Current().ScrollRows = 0;
  Current().CursorRow = 1;
  Current().CursorColumn = 1;
  Current().SelectedIndex = 1;
}

void DrawCell(uint16_t index, uint16_t column, uint16_t row, bool highlighted) {
  const SelectorLayout& layout = Layout();
  crt::MoveCursor(static_cast<uint8_t>(layout.ListLeft + (column - 1) * kCellSpacing),
                  static_cast<uint8_t>(layout.ListTop + row));
  crt::SetAttribute(highlighted ? static_cast<uint8_t>(layout.TextColour * 16 + layout.HighlightInk)
                                : layout.TextColour);
  if (index <= Selector().EntryCount)
    crt::Write(Selector().FileList[index]);
  else if (index == 1 && Selector().EntryCount == 0)
    crt::Write(" Nessun file! "_cp437);
  else
    crt::Write(Blanks(ListEntry::kCapacity));
}

void DrawPage() {
  uint16_t index = static_cast<uint16_t>(Columns() * Current().ScrollRows + 1);
  for (uint16_t row = 1; row <= Layout().ListRows; ++row)
    for (uint16_t column = 1; column <= Columns(); ++column, ++index)
      DrawCell(index, column, row, column == Current().CursorColumn && row == Current().CursorRow);
}

// The whole page after a scroll; else the two cells the highlight left and
// reached, when it moved.
void Redraw() {
  if (Current().ScrollRows != Current().DrawnScrollRows) {
    DrawPage();
  } else if (Current().CursorColumn != Current().DrawnCursorColumn ||
             Current().CursorRow != Current().DrawnCursorRow) {
    DrawCell(IndexAt(Current().DrawnCursorColumn, Current().DrawnCursorRow),
             Current().DrawnCursorColumn, Current().DrawnCursorRow, false);
    DrawCell(Current().SelectedIndex, Current().CursorColumn, Current().CursorRow, true);
  }
  Current().DrawnScrollRows = Current().ScrollRows;
  Current().DrawnCursorRow = Current().CursorRow;
  Current().DrawnCursorColumn = Current().CursorColumn;
}

void MoveUp() {
  if (Current().CursorRow > 1)
    --Current().CursorRow;
  else if (Current().ScrollRows > 0)
    --Current().ScrollRows;
}

// Down from a cell with no entry below it stays on its entry, scrolling the
// view by a row when at the bottom of the window.
void MoveDown() {
  if (Current().CursorRow < Current().UsedRows)
    ++Current().CursorRow;
  else if (Current().ScrollRows < Current().MaxScroll)
    ++Current().ScrollRows;
  if (HighlightedIndex() > Selector().EntryCount) --Current().CursorRow;
}

// To the last cell of the row above from the first column.
void MoveLeft() {
  if (Current().CursorColumn > 1) {
    --Current().CursorColumn;
  } else if (ListRow() != 1) {
    Current().CursorColumn = Columns();
    MoveUp();
  }
}

// To the first cell of the next row from the last column.
void MoveRight() {
  if (HighlightedIndex() == Selector().EntryCount) return;
  if (Current().CursorColumn < Columns()) {
    ++Current().CursorColumn;
  } else if (ListRow() < LastListRow()) {
    Current().CursorColumn = 1;
    MoveDown();
  }
}

void GoHome() {
  Current().ScrollRows = 0;
  Current().CursorRow = 1;
  Current().CursorColumn = 1;
}

void GoEnd() {
  Current().ScrollRows = Current().MaxScroll;
  Current().CursorRow = Current().UsedRows;
  Current().CursorColumn =
      static_cast<uint16_t>(Selector().EntryCount - Columns() * (LastListRow() - 1));
}

void PageUp() {
  for (uint8_t step = 0; step < Layout().ListRows; ++step) {
    if (Current().ScrollRows > 0)
      --Current().ScrollRows;
    else if (Current().CursorRow > 1)
      --Current().CursorRow;
  }
}

void PageDown() {
  for (uint8_t step = 0; step < Layout().ListRows; ++step) {
    if (Current().ScrollRows < Current().MaxScroll)
      ++Current().ScrollRows;
    else if (Current().CursorRow < Current().UsedRows)
      ++Current().CursorRow;
  }
  if (HighlightedIndex() > Selector().EntryCount) --Current().CursorRow;
}

// Repeated presses of a letter step through the files that begin with it,
// then come back to the first of them. Directories are never reached.
void JumpToLetter(uint8_t letter) {
  uint16_t index = HighlightedIndex();
  bool onFile = index <= Selector().FileCount;
  uint8_t initial = onFile ? Initial(index) : 0;
  if (onFile && initial == letter && index < Selector().FileCount && Initial(index + 1) == letter) {
    MoveRight();
    return;
  }
  uint16_t found = 1;
  while (found <= Selector().FileCount && Initial(found) != letter) ++found;
  if (found > Selector().FileCount) return;
  if (letter <= initial || !onFile) {
    for (uint16_t steps = static_cast<uint16_t>(index - found); steps > 0; --steps) MoveLeft();
  } else {
    for (uint16_t steps = static_cast<uint16_t>(found - index); steps > 0; --steps) MoveRight();
  }
}

struct ExtendedKeyAction {
  uint8_t ScanCode;
  void (*Act)();
};

constexpr ExtendedKeyAction ExtendedKeys[] = {
    {keystroke::ScanCode(keystroke::kHome), GoHome},
    {keystroke::ScanCode(keystroke::kUp), MoveUp},
    {keystroke::ScanCode(keystroke::kPageUp), PageUp},
    {keystroke::ScanCode(keystroke::kLeft), MoveLeft},
    {keystroke::ScanCode(keystroke::kRight), MoveRight},
    {keystroke::ScanCode(keystroke::kEnd), GoEnd},
    {keystroke::ScanCode(keystroke::kDown), MoveDown},
    {keystroke::ScanCode(keystroke::kPageDown), PageDown},
};

// The second code of an extended key, read and acted on. With an empty list
// nothing happens, KeyHook included.
void ExtendedKey(KeyHook keyHook) {
  auto scanCode = static_cast<uint8_t>(crt::ReadKey());
  if (Selector().EntryCount == 0) return;
  for (const ExtendedKeyAction& key : ExtendedKeys) {
    if (key.ScanCode == scanCode) {
      key.Act();
      return;
    }
  }
  if (keyHook != nullptr) keyHook(scanCode);
}

// Enter: a file goes to FileHook, which leaves 13 in the key to choose it; a
// directory or the parent entry is entered.
BrowseResult Choose(const Text<79>& path, FileHook fileHook) {
  if (Selector().EntryCount == 0) return "n";
  const ListEntry& entry = Selector().FileList[Current().SelectedIndex];
  if (Current().SelectedIndex <= Selector().FileCount) {
    Text<255> fullName = path;
    fullName += entry.View().substr(1, 12);
    uint8_t key = kEnterKey;
    if (fileHook != nullptr) fileHook(fullName, key);
    if (key != kEnterKey) return {};
    BrowseResult chosen = "f";
    return chosen += entry;
  }
  BrowseResult entered = "p";
  return entered += entry;
}

// Ctrl-A to Ctrl-L, codes 1 to 12: drives A to L. Backspace, Tab and
// Ctrl-Enter give 8, 9 and 10, and so drives H, I and J.
BrowseResult DriveKey(uint8_t key) {
  BrowseResult drive = "d ";
  drive += static_cast<char>(key + 0x40);
  return drive += ":\\";
}

BrowseResult OrdinaryKey(uint8_t key, const Text<79>& path, FileHook fileHook) {
  if (key == kEnterKey) return Choose(path, fileHook);
  if (key == kEscKey) return "x";
  if (key >= 'A' && key <= 'Z') JumpToLetter(key);
  if (key >= 1 && key <= 12) return DriveKey(key);
  return {};
}

uint8_t ReadUpperKey() {
  auto key = static_cast<uint8_t>(crt::ReadKey());
  return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 32) : key;
}

}  // namespace

BrowseResult Browse(const Text<79>& path, FileHook fileHook, KeyHook keyHook) {
  StartSelection();
  Current().DrawnScrollRows = Current().ScrollRows;
  Current().DrawnCursorRow = Current().CursorRow;
  Current().DrawnCursorColumn = Current().CursorColumn;
  DrawPage();
  while (true) {
    Redraw();
    uint8_t key = ReadUpperKey();
    BrowseResult result;
    if (key == 0)
      ExtendedKey(keyHook);
    else
      result = OrdinaryKey(key, path, fileHook);
    Current().SelectedIndex = HighlightedIndex();
    if (!result.Empty()) return result;
  }
}

}  // namespace selector
