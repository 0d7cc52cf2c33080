#pragma once

// DOS: file handles, directory searches, current directories, memory blocks,
// Ctrl-Break checking. Files and directories live on the host drives.
//
// Handles: DOS's table of 20, of which 0 to 4 are the standard devices, so
// the program can hold 15 files open; one more gives 4. Only regular files
// open: a directory, FIFO, socket or device gives 5 without ever blocking.
// Files are only read: an open with write access (mode 1 or 2) checks that
// the user may write the file (5 when not) and writes nothing.
//
// Searches: FindFirst lists the directory (bringing its record of names up
// to date, handed_out_names.h), and each call goes on through that record
// in the order of the DOS names, from the last name it found, looking at
// each entry on the host as it comes to it: an entry gone by then is not
// found, one that a later listing brings in after that point is. A search
// is kept under the id in FindData::search until FindNext finds no more; it
// holds its place, not the entries, so it costs little memory however large
// the directory, and the latest kSearchesKept are kept, so one left
// unfinished is dropped in time (as is one whose directory's record has
// been forgotten). An entry is found when its name matches the pattern as
// DOS matches (dos_names.h) and the search attribute admits it: normal,
// read-only and archived entries always, hidden, system and directory
// entries when their bit is asked for, the volume label only when bit 3 is
// asked and only at the root of a drive that has one (first, before the
// rest). Sub-directories start with "." and "..". A first call that finds
// nothing gives 18 for a pattern with wildcards, 2 for a plain name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/machine/dos_memory.h"
#include "platform/machine/dos_names.h"

namespace pc {

class Machine;
class HostDrives;
struct DirectoryNames;

class DosKernel {
 public:
  static constexpr uint16_t kHandleCount = 20;
  static constexpr uint16_t kStandardHandles = 5;
  static constexpr std::size_t kSearchesKept = 16;

  explicit DosKernel(Machine& machine);  // after the machine's drives
  ~DosKernel();                          // closes the files the program left open
  DosKernel(const DosKernel&) = delete;
  DosKernel& operator=(const DosKernel&) = delete;

  // The services of platform/dos.h.
  bool GetExtendedBreak() const { return extendedBreak_; }
  void SetExtendedBreak(bool on) { extendedBreak_ = on; }
  uint8_t GetCurrentDrive() const;
  uint16_t Open(const char* name, uint8_t accessMode, uint16_t& handle);
  uint16_t Close(uint16_t handle);
  uint16_t Read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& bytesRead);
  uint16_t GetCurrentDirectory(uint8_t drive, char (&directory)[64]) const;
  uint16_t FindFirst(const char* pattern, uint8_t attributes, dos::FindData& found);
  uint16_t FindNext(dos::FindData& found);
  uint16_t AllocateMemory(uint16_t paragraphs, uint16_t& segment) {
    return memory_.Allocate(paragraphs, segment);
  }
  uint16_t FreeMemory(uint16_t segment) { return memory_.Free(segment); }

  // For tests and launchers: the files open through handles (a leak shows
  // here), and the memory blocks.
  int OpenFileCount() const;
  const DosMemory& memory() const { return memory_; }

 private:
  enum class HandleKind : uint8_t { kFree, kDevice, kFile };
  struct Handle {
    HandleKind kind = HandleKind::kFree;
    int fd = -1;
    uint8_t accessMode = dos::kReadOnlyAccess;
  };
  struct Search {
    uint32_t id;
    std::string directory;  // the host directory, as its record of names goes by
    PaddedName pattern;
    uint8_t attributes;
    std::vector<dos::FindData> leading;  // the volume label, "." and "..", still to come
    std::string after;                   // the DOS name of the last entry found
  };

  uint16_t Next(Search& search, DirectoryNames& names, dos::FindData& found) const;

  HostDrives& drives_;
  bool extendedBreak_;
  std::array<Handle, kHandleCount> handles_;
  std::deque<Search> searches_;
  uint32_t nextSearchId_ = 1;
  DosMemory memory_;
};

}  // namespace pc
