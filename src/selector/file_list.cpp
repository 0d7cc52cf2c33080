// The directory list: two DOS searches, an exchange sort, the final forms.

#include "selector/file_list.h"

#include <utility>

#include "platform/dos.h"
#include "selector/selector_path.h"
#include "selector/selector_state.h"

namespace selector {

namespace {

// Every kind of entry: read-only, hidden, system, volume label, directory, archive.
constexpr uint8_t kSearchAttribute = 0x3F;

// The ASCIIZ search pattern: the path followed by a name pattern.
struct SearchPattern {
  char Chars[Text<79>::kCapacity + Text<14>::kCapacity + 1];
  SearchPattern(const Text<79>& path, std::string_view names) {
    std::size_t length = 0;
    for (char c : path.View()) Chars[length++] = c;
    for (char c : names.substr(0, Text<14>::kCapacity)) Chars[length++] = c;
    Chars[length] = '\0';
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
  SelectorState& s = Selector();
  dos::FindData found{};
  uint16_t error = dos::FindFirst(pattern.Chars, kSearchAttribute, found);
  while (error == dos::kOk && s.EntryCount < kMaxScanned) {
    if (admit(found)) {
      ListEntry& entry = s.FileList[++s.EntryCount];
      entry = std::string_view(&mark, 1);
      entry += NameOf(found);
    }
    error = dos::FindNext(found);
  }
}

}  // namespace

void ScanDirectory(const Text<79>& path, const Text<14>& mask) {
  SelectorState& s = Selector();
  s.FileCount = 0;
  s.EntryCount = 0;
  ScanPass(SearchPattern(path, mask), ' ', IsFile);
  s.FileCount = s.EntryCount;
  ScanPass(SearchPattern(path, "*.*"), '\\', IsPlainDirectory);
}

void SortEntries(uint16_t first, uint16_t last) {
  SelectorState& s = Selector();
  if (last > first) {
    for (uint16_t i = first; i < last; ++i)
      for (uint16_t j = i + 1; j <= last; ++j)
        if (s.FileList[i] > s.FileList[j]) std::swap(s.FileList[i], s.FileList[j]);
  }
  for (uint16_t i = first; i <= last; ++i) {
    ListEntry& entry = s.FileList[i];
    if (i > s.FileCount) {
      ListEntry name = entry.View().substr(1, 12);
      entry = " ";
      entry += name;
      entry += '\\';
    }
    entry += Blanks(static_cast<int16_t>(ListEntry::kCapacity - entry.Length()));
  }
}

void BuildFileList(const Text<79>& path, const Text<14>& mask) {
  SelectorState& s = Selector();
  ScanDirectory(path, mask);
  SortEntries(1, s.FileCount);
  SortEntries(static_cast<uint16_t>(s.FileCount + 1), s.EntryCount);
  if (path.Length() != 3) s.FileList[++s.EntryCount] = ParentEntry;
}

}  // namespace selector
