// The directory list: two DOS searches, an exchange sort, the final forms.

#include "selector/file_list.h"

#include <utility>

#include "platform/dos.h"
#include "selector/selector_path.h"

namespace selector {

std::array<ListEntry, kMaxScanned + 2> FileList;
uint16_t FileCount = 0;
uint16_t EntryCount = 0;

namespace {

// Every kind of entry: read-only, hidden, system, volume label, directory, archive.
constexpr uint8_t kSearchAttribute = 0x3F;

// The ASCIIZ search pattern: the path followed by a name pattern.
struct SearchPattern {
  char chars[Text<79>::kCapacity + Text<14>::kCapacity + 1];
  SearchPattern(const Text<79>& path, std::string_view names) {
    std::size_t length = 0;
    for (char c : path.View()) chars[length++] = c;
    for (char c : names.substr(0, Text<14>::kCapacity)) chars[length++] = c;
    chars[length] = '\0';
  }
};

std::string_view NameOf(const dos::FindData& found) {
  std::size_t length = 0;
  while (length < sizeof found.name && found.name[length] != '\0') ++length;
  return {found.name, length};
}

// Hidden, system and read-only files are listed like any other.
bool IsFile(const dos::FindData& found) {
  return (found.attribute & (dos::kDirectory | dos::kVolumeLabel)) == 0;
}

// A directory with no other attribute bit, and neither "." nor "..".
bool IsPlainDirectory(const dos::FindData& found) {
  return found.attribute == dos::kDirectory && NameOf(found) != "." && NameOf(found) != "..";
}

// One pass of the scan: every entry the search finds that `admit` takes
// becomes the next entry, `mark` and the name, while the list has room.
void ScanPass(const SearchPattern& pattern, char mark, bool (*admit)(const dos::FindData&)) {
  dos::FindData found{};
  uint16_t error = dos::FindFirst(pattern.chars, kSearchAttribute, found);
  while (error == dos::kOk && EntryCount < kMaxScanned) {
    if (admit(found)) {
      ListEntry& entry = FileList[++EntryCount];
      entry = std::string_view(&mark, 1);
      entry += NameOf(found);
    }
    error = dos::FindNext(found);
  }
}

}  // namespace

void ScanDirectory(const Text<79>& path, const Text<14>& mask) {
  FileCount = 0;
  EntryCount = 0;
  ScanPass(SearchPattern(path, mask), ' ', IsFile);
  FileCount = EntryCount;
  ScanPass(SearchPattern(path, "*.*"), '\\', IsPlainDirectory);
}

void SortEntries(uint16_t first, uint16_t last) {
  if (last > first) {
    for (uint16_t i = first; i < last; ++i)
      for (uint16_t j = i + 1; j <= last; ++j)
        if (FileList[i] > FileList[j]) std::swap(FileList[i], FileList[j]);
  }
  for (uint16_t i = first; i <= last; ++i) {
    ListEntry& entry = FileList[i];
    if (i > FileCount) {
      ListEntry name = entry.View().substr(1, 12);
      entry = " ";
      entry += name;
      entry += '\\';
    }
    entry += Blanks(static_cast<int16_t>(ListEntry::kCapacity - entry.Length()));
  }
}

void BuildFileList(const Text<79>& path, const Text<14>& mask) {
  ScanDirectory(path, mask);
  SortEntries(1, FileCount);
  SortEntries(FileCount + 1, EntryCount);
  if (path.Length() != 3) FileList[++EntryCount] = kParentEntry;
}

}  // namespace selector
