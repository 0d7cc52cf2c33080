#pragma once

// The selector's list of one directory: the matching files sorted by name,
// then the sub-directories sorted by name, then the parent entry below a
// root. Every entry is 14 characters once the list is built:
//   " PICTURE.GIF  "   a file
//   " SCANS\       "   a directory
//   " ..\          "   the parent entry
// The second character of an entry is the first of its name.

#include <array>
#include <cstdint>

#include "base/text.h"

namespace selector {

using ListEntry = Text<14>;

// At most this many files and directories are read from the disk.
inline constexpr uint16_t kMaxScanned = 200;

inline constexpr std::string_view ParentEntry = " ..\\          ";

// The list itself is Selector().FileList, FileCount and EntryCount
// (selector_state.h).

// Reads the matching files and then the sub-directories of path, at most 200
// together, in their scanning forms: a blank and the name for a file, a
// backslash and the name for a directory.
void ScanDirectory(const Text<79>& path, const Text<14>& mask);

// Sorts entries first to last by their text, then rewrites them into their
// 14-character forms.
void SortEntries(uint16_t first, uint16_t last);

// The whole list for a path: scanned, both stretches sorted, and the parent
// entry added unless the path is a root such as C:\.
void BuildFileList(const Text<79>& path, const Text<14>& mask);

}  // namespace selector
