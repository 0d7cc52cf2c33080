#pragma once

// A host directory as DOS sees it: its names sorted bytewise with their DOS
// names, handed out in the order of the DOS names, and each entry's
// attribute, time, date and size.
//
// Attributes: a directory is 10h, a regular file 20h (archive) plus 01h when
// the user may not write it; a name that starts with a dot adds 02h
// (hidden). Other kinds (FIFOs, sockets, devices) show as plain 00h entries
// that never open. Symbolic links are followed; one that leads nowhere (a
// dangling link, a loop) cannot be described and is left out of searches.

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine/dos_names.h"

namespace pc {

// The DOS names a machine has handed out, directory by directory. A host
// directory is known by its device and inode, whichever drive or path
// reached it, so its names hold on every way to it.
class HandedOutNames {
 public:
  GivenNames& In(const struct stat& directory) {
    return directories_[{directory.st_dev, directory.st_ino}];
  }

 private:
  std::map<std::pair<dev_t, ino_t>, GivenNames> directories_;
};

struct DirectoryNames {
  std::vector<std::string> host;  // sorted bytewise, without "." and ".."
  std::vector<std::string> dos;   // the DOS name of each, unique

  // The host name behind a DOS name, or nullptr.
  const std::string* HostNameOf(std::string_view dosName) const;
  // The DOS name of a host name, or nullptr.
  const std::string* DosNameOf(std::string_view hostName) const;
  // The entries' indices in the order of their DOS names: the order in which
  // a search hands them out, so that the first of a large directory that a
  // program keeps are the first by name, whatever the host's bytes.
  std::vector<std::size_t> InDosOrder() const;
};

struct EntryDetails {
  uint8_t attribute = 0;
  uint16_t time = 0;  // DOS packed: hours, minutes, seconds / 2
  uint16_t date = 0;  // DOS packed: years since 1980, month, day
  uint32_t size = 0;
};

// Whether the user may write a file: its permission bits for the user (so a
// file without them is read-only even to root) and the host's own verdict
// (a read-only file system).
bool UserMayWrite(int directoryFd, const char* name, const struct stat& status);

class HostDirectory {
 public:
  HostDirectory() = default;
  ~HostDirectory();
  HostDirectory(const HostDirectory&) = delete;
  HostDirectory& operator=(const HostDirectory&) = delete;

  // 0, or the DOS error for a directory that cannot be read (3 when missing).
  uint16_t Open(const std::string& path);
  // The names sorted, each with the DOS name it was handed out under before,
  // or a new one, which is recorded in `handedOut`.
  uint16_t ReadNames(DirectoryNames& names, HandedOutNames& handedOut);
  // False when the entry cannot be followed.
  bool Describe(const std::string& hostName, EntryDetails& details) const;
  // The directory itself, as its "." entry.
  EntryDetails DescribeSelf() const;

 private:
  DIR* directory_ = nullptr;
};

// Both steps at once, for a directory whose names are all that is wanted.
uint16_t ReadDirectoryNames(const std::string& path, DirectoryNames& names,
                            HandedOutNames& handedOut);

}  // namespace pc
