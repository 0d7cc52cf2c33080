#pragma once

// A host directory as DOS sees it: its names sorted bytewise, and each
// entry's attribute, time, date and size.
//
// Attributes: a directory is 10h, a regular file 20h (archive) plus 01h when
// the user may not write it; a name that starts with a dot adds 02h
// (hidden). Other kinds (FIFOs, sockets, devices) show as plain 00h entries
// that never open. Symbolic links are followed; one that leads nowhere (a
// dangling link, a loop) cannot be described and is left out of searches.

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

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

// A directory's host names, sorted bytewise, without "." and "..": 0, or
// the DOS error for a directory that cannot be read (3 when missing).
uint16_t ListHostDirectory(const std::string& path, std::vector<std::string>& hostNames);

// An entry of a directory, followed when it is a link: false when it
// cannot be (a dangling link, a loop, an entry gone).
bool DescribeEntry(const std::string& directory, const std::string& hostName,
                   EntryDetails& details);
// A directory itself, as its "." entry.
EntryDetails DescribeDirectory(const std::string& path);

}  // namespace pc
