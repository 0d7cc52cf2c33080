/*
 * Remembers, for each directory path, which DOS name stands for which host name from one listing
 * to the next. Update merges a sorted listing into the record, has DosNamesFor name the new
 * entries and drops gone ones whose time is up. A record keeps its entries by host name and their
 * indices by DOS name, so both lookups are binary searches. The list of records runs from the
 * directory used last to the oldest, and byPath_ points into it.
 */
#include "platform/machine/handed_out_names.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/machine/dos_names.h"

namespace pc {
namespace {

bool HostBefore(const NamedEntry& entry, std::string_view hostName) {
  return entry.host < hostName;
}

}  // namespace

// FirstAfter counts the names up to and including dosName, so a match can only be the entry just
// before that place.
NamedEntry* DirectoryNames::ByDosName(std::string_view dosName) {
  std::size_t at = FirstAfter(dosName);
  if (at == 0) return nullptr;
  NamedEntry& entry = entries[inDosOrder[at - 1]];
  return entry.dos == dosName && entry.present ? &entry : nullptr;
}

NamedEntry* DirectoryNames::ByHostName(std::string_view hostName) {
  auto found = std::lower_bound(entries.begin(), entries.end(), hostName, HostBefore);
  return found == entries.end() || found->host != hostName || !found->present ? nullptr : &*found;
}

// The name need not be in the record: with A and C, "B" gives 1 and "C" gives 2, so a search can
// go on after a name that has since been removed.
std::size_t DirectoryNames::FirstAfter(std::string_view dosName) const {
  auto after = std::upper_bound(
      inDosOrder.begin(), inDosOrder.end(), dosName,
      [this](std::string_view name, uint32_t entry) { return name < entries[entry].dos; });
  return static_cast<std::size_t>(after - inDosOrder.begin());
}

// The indices are places in `entries`, so an insertion or removal there makes them stale until
// this runs.
void DirectoryNames::SortByDosName() {
  inDosOrder.resize(entries.size());
  std::iota(inDosOrder.begin(), inDosOrder.end(), uint32_t{0});
  std::sort(inDosOrder.begin(), inDosOrder.end(),
            [this](uint32_t a, uint32_t b) { return entries[a].dos < entries[b].dos; });
}

DirectoryNames& HandedOutNames::Update(const std::string& path, std::vector<std::string> hostNames,
                                       bool search) {
  DirectoryNames& record = Touch(path);
  if (search) ++record.searches;
  std::vector<NamedEntry>& old = record.entries;
  // Which entries the host names leave, and whether any is new.
  bool anyNew = false;
  auto entry = old.begin();
  for (const std::string& host : hostNames) {
    for (; entry != old.end() && entry->host < host; ++entry) entry->present = false;
    if (entry != old.end() && entry->host == host) {
      (entry++)->present = true;
    } else {
      anyNew = true;
    }
  }
  for (; entry != old.end(); ++entry) entry->present = false;
  // A gone entry stays while its name may still be on the screen.
  auto gone = [&record](const NamedEntry& e) {
    // A name handed out at search 5 stays through search 9 (9 - 5 = 4) and goes at search 10. The
    // unsigned difference holds even when the count wraps.
    return !e.present && !e.pinned &&
           !(e.handedOut && record.searches - e.handedOutAt <= kGoneNameSearches);
  };
  if (std::erase_if(old, gone) > 0 && !anyNew) record.SortByDosName();
  if (!anyNew) return record;  // the record was brought up to date where it is

  // The names the entries left have, by host name.
  std::vector<std::string> names(hostNames.size());
  entry = old.begin();
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    while (entry != old.end() && entry->host < hostNames[i]) ++entry;
    if (entry != old.end() && entry->host == hostNames[i]) names[i] = (entry++)->dos;
  }
  std::vector<std::string> taken;
  taken.reserve(old.size());
  // Gone entries count as taken too: while one holds LONGNA~1.GIF, a new file of that family gets
  // another tail.
  for (const NamedEntry& e : old) taken.push_back(e.dos);
  names = DosNamesFor(hostNames, std::move(names), taken);
  // The new entries merged in.
  std::vector<NamedEntry> entries;
  entries.reserve(old.size() + hostNames.size());
  entry = old.begin();
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    for (; entry != old.end() && entry->host < hostNames[i]; ++entry) {
      entries.push_back(std::move(*entry));
    }
    if (entry != old.end() && entry->host == hostNames[i]) {
      // Moved whole, so that the pinned and handed-out marks survive the merge.
      entries.push_back(std::move(*entry++));
    } else {
      entries.push_back(
          {.host = std::move(hostNames[i]), .dos = std::move(names[i]), .present = true});
    }
  }
  for (; entry != old.end(); ++entry) entries.push_back(std::move(*entry));
  old = std::move(entries);
  record.SortByDosName();
  ForgetTheOldest();
  return record;
}

DirectoryNames* HandedOutNames::Find(const std::string& path) {
  auto found = byPath_.find(path);
  if (found == byPath_.end()) return nullptr;
  // Splicing moves the list node without copying it, so the iterators in byPath_ stay good.
  records_.splice(records_.begin(), records_, found->second);
  return &found->second->second;
}

void HandedOutNames::Pin(const std::string& path, const std::string& host, const std::string& dos) {
  DirectoryNames& record = Touch(path);
  record.pinned = true;
  auto at = std::lower_bound(record.entries.begin(), record.entries.end(), host, HostBefore);
  if (at == record.entries.end() || at->host != host) {
    // The new entry is not present until a listing finds it, so lookups pass it over till then. A
    // host name already in the record keeps the DOS name it has, and `dos` is ignored.
    at = record.entries.insert(at, {.host = host, .dos = dos});
    record.SortByDosName();
  }
  at->pinned = true;
}

std::size_t HandedOutNames::EntryCount() const {
  std::size_t count = 0;
  for (const Record& record : records_) count += record.second.entries.size();
  return count;
}

DirectoryNames& HandedOutNames::Touch(const std::string& path) {
  if (DirectoryNames* known = Find(path)) return *known;
  records_.emplace_front(path, DirectoryNames());
  // The key is a view of the path inside the list node, which stays put; ForgetTheOldest must
  // therefore drop the key before the node.
  byPath_.emplace(records_.front().first, records_.begin());
  ForgetTheOldest();
  return records_.front().second;
}

void HandedOutNames::ForgetTheOldest() {
  std::size_t unpinned = 0;
  std::size_t entries = 0;
  for (const Record& record : records_) {
    unpinned += record.second.pinned ? 0 : 1;
    entries += record.second.entries.size();
  }
  // Goes from the oldest: with 40 unpinned records and too many entries it stops at 33, even if
  // still over the limit. The record used last is at the front and stays, so Update and Touch can
  // go on using their reference.
  for (auto record = records_.end(); record != records_.begin() &&
                                     unpinned > kDirectoriesAlwaysKept &&
                                     (unpinned > kDirectoriesKept || entries > entriesKept_);) {
    --record;
    if (record->second.pinned) continue;
    entries -= record->second.entries.size();
    byPath_.erase(record->first);
    record = records_.erase(record);
    --unpinned;
  }
}

}  // namespace pc
