#pragma once

// The DOS services (INT 21h) the program calls. Every call that can fail
// returns DOS's own error code, 0 for success; critical errors (a drive not
// ready, a read fault) come back as error codes too and never prompt.

#include <cstdint>

namespace dos {

// Error codes as DOS reports them.
enum ErrorCode : uint16_t {
  kOk = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kMemoryBlocksDestroyed = 7,
  kInsufficientMemory = 8,
  kInvalidMemoryBlock = 9,
  kInvalidAccessCode = 12,
  kInvalidDrive = 15,
  kNoMoreFiles = 18,
  kDriveNotReady = 21,
  kReadFault = 30,
  kGeneralFailure = 31,
};

// Directory entry attribute bits.
enum Attribute : uint8_t {
  kReadOnly = 0x01,
  kHidden = 0x02,
  kSystem = 0x04,
  kVolumeLabel = 0x08,
  kDirectory = 0x10,
  kArchive = 0x20,
};

// Open access modes (AL of function 3Dh).
enum AccessMode : uint8_t { kReadOnlyAccess = 0, kWriteOnlyAccess = 1, kReadWriteAccess = 2 };

// 33h, AL=00h/01h: extended Ctrl-Break checking.
bool GetExtendedBreak();
void SetExtendedBreak(bool on);

// 19h: the current drive, 0 for A.
uint8_t GetCurrentDrive();

// 3Dh, 3Eh, 3Fh. Names are ASCIIZ: a drive, a path and an 8.3 name, as
// "C:\PICS\A.GIF"; blanks at the end of a name are no part of it.
uint16_t Open(const char* name, uint8_t accessMode, uint16_t& handle);
uint16_t Close(uint16_t handle);
uint16_t Read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& bytesRead);

// 47h: the current directory of a drive (0 the current drive, 1 for A), as
// DOS gives it: ASCIIZ, without the drive and without the leading backslash
// ("PICS\GIF", or "" at the root), at most 63 characters.
uint16_t GetCurrentDirectory(uint8_t drive, char (&directory)[64]);

// 4Eh, 4Fh: find first and next. The record plays the disk transfer area:
// FindFirst fills it, FindNext takes the search on from it.
struct FindData {
  uint32_t search;    // DOS's own: which search the record belongs to
  uint8_t attribute;  // the entry's attribute bits
  uint16_t time;
  uint16_t date;
  uint32_t size;
  char name[13];  // ASCIIZ, 8.3 with the dot: "PICTURE.GIF", "SCANS"
};
uint16_t FindFirst(const char* pattern, uint8_t attributes, FindData& found);
uint16_t FindNext(FindData& found);

// 48h, 49h: memory blocks in paragraphs of 16 bytes.
uint16_t AllocateMemory(uint16_t paragraphs, uint16_t& segment);
uint16_t FreeMemory(uint16_t segment);

}  // namespace dos
