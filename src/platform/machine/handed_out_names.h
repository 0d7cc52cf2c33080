#pragma once

// The DOS names a machine has handed out, directory by directory, kept so
// that a name handed out never comes to name another file, and kept small.
//
// A directory's record goes by its host path (the drive's directory and the
// host names on the way), not by its inode: a DOS name stands for a host
// name in that path, as a name that fits 8.3 does, so it holds over a
// rename, a deletion and a directory made again, and an inode used again
// elsewhere brings no names with it.
//
// Each listing of the directory brings its record up to date: an entry keeps
// the name it had, a new one takes a name that no entry of the record holds
// (dos_names.h), and an entry that is gone leaves its name taken, naming
// nothing (so error 2), while a list that showed it may still be on the
// screen: through kGoneNameSearches searches of the directory after the last
// that handed the name out. The selector searches a directory twice for
// one list, so the list on the screen and the one before it are covered. A
// gone entry whose name nobody was given is forgotten at once.
//
// A name is handed out when a search finds it, a DOS path leads through it
// or a DOS path is made of it (HostDrives::DosPathOf). The names a drive's
// current directory holds from the start are pinned: kept for good. The
// records of the directories used last are kept (below); an older one is
// forgotten whole, since nothing the program still holds came from it: the
// selector's list is of the directory it used last, and every directory on
// its path is used again with each listing.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pc {

struct NamedEntry {
  std::string host;
  std::string dos;
  uint32_t handedOutAt = 0;  // the directory's count of searches when last handed out
  bool handedOut = false;
  bool pinned = false;   // kept for good
  bool present = false;  // in the directory's last listing
};

// One directory's record.
struct DirectoryNames {
  // Sorted bytewise by host name: the entries of the last listing (present)
  // and those gone whose names stay taken.
  std::vector<NamedEntry> entries;
  // The entries in the order of their DOS names, the order in which a
  // search hands them out, so that the first of a large directory a program
  // keeps are the first by name, whatever the host's bytes.
  std::vector<uint32_t> inDosOrder;
  uint32_t searches = 0;  // how many searches have listed the directory
  bool pinned = false;    // holds a pinned name: never forgotten

  // The present entry a DOS name names, or nullptr.
  NamedEntry* ByDosName(std::string_view dosName);
  // The present entry of a host name, or nullptr.
  NamedEntry* ByHostName(std::string_view hostName);
  // Where in inDosOrder the entries after a DOS name begin ("" for the
  // first of all).
  std::size_t FirstAfter(std::string_view dosName) const;
  // The entry's name is given out now.
  void HandOut(NamedEntry& entry) {
    entry.handedOut = true;
    entry.handedOutAt = searches;
  }
  // inDosOrder made again after the entries changed.
  void SortByDosName();
};

class HandedOutNames {
 public:
  static constexpr uint32_t kGoneNameSearches = 4;
  // The records kept: of the 64 directories used last, while they hold no
  // more than kEntriesKept entries in all; but however many entries they
  // hold, those of the deepest path DOS allows (32 directories below a
  // drive's root, 63 characters) and the root are kept.
  static constexpr std::size_t kDirectoriesKept = 64;
  static constexpr std::size_t kEntriesKept = std::size_t{1} << 17;
  static constexpr std::size_t kDirectoriesAlwaysKept = 33;

  explicit HandedOutNames(std::size_t entriesKept = kEntriesKept) : entriesKept_(entriesKept) {}

  // A directory's record brought up to date with its host names now (sorted
  // bytewise, without "." and ".."); `search` when a search lists it.
  DirectoryNames& Update(const std::string& path, std::vector<std::string> hostNames, bool search);
  // A directory's record as its last listing left it; nullptr when it has
  // been forgotten.
  DirectoryNames* Find(const std::string& path);
  // Keeps the name of a directory on the way to a drive's current
  // directory for good, even when its parent cannot be listed.
  void Pin(const std::string& path, const std::string& host, const std::string& dos);

  // What is kept: directories and entries.
  std::size_t DirectoryCount() const { return records_.size(); }
  std::size_t EntryCount() const;

 private:
  using Record = std::pair<std::string, DirectoryNames>;

  DirectoryNames& Touch(const std::string& path);
  void ForgetTheOldest();

  std::size_t entriesKept_;
  std::list<Record> records_;  // the one used last first
  std::unordered_map<std::string_view, std::list<Record>::iterator> byPath_;
};

}  // namespace pc
