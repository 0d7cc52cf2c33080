/*
 * Serves the program's file, directory search and memory calls from the host's file system, giving
 * DOS error codes for host failures. Open resolves a DOS name to a host path and puts a descriptor
 * in the handle table, where Read and Close find it by index. FindFirst sets up a search and keeps
 * it only if something was found; FindNext finds it again by the id in the caller's record. Both
 * get their entries from Next, which gives out the special entries first and then walks the
 * directory's record of names.
 */
#include "platform/machine/dos_kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/machine/dos_names.h"
#include "platform/machine/handed_out_names.h"
#include "platform/machine/host_directory.h"
#include "platform/machine/host_drives.h"
#include "platform/machine/host_errors.h"
#include "platform/machine/machine.h"

namespace pc {
namespace {

// An entry with one of these attributes is found only when the search asks for it; other
// attributes, such as read-only, never hide an entry.
constexpr uint8_t kPickedAttributes = dos::kHidden | dos::kSystem | dos::kDirectory;

// Each picked attribute of the entry must be asked for: a hidden directory needs both the hidden
// and the directory bit in the search.
bool Admits(uint8_t searchAttributes, uint8_t entryAttribute) {
  if (entryAttribute & dos::kVolumeLabel) return searchAttributes & dos::kVolumeLabel;
  // The test is for equality, so a search with the label bit and others still goes on to ordinary
  // entries.
  if (searchAttributes == dos::kVolumeLabel) return false;  // a search for the label alone
  return (entryAttribute & kPickedAttributes & ~searchAttributes) == 0;
}

// The search id travels in the caller's record, which is how FindNext recognises the search. A
// name too long for the field is cut to leave room for the terminator.
dos::FindData FindDataOf(uint32_t search, std::string_view name, const EntryDetails& details) {
  dos::FindData found{};
  found.search = search;
  found.attribute = details.attribute;
  found.time = details.time;
  found.date = details.date;
  found.size = details.size;
  std::size_t length = std::min(name.size(), sizeof found.name - 1);
  std::memcpy(found.name, name.data(), length);
  found.name[length] = '\0';
  return found;
}

// Opens for reading whatever access the program asked for. O_NONBLOCK keeps the open from waiting
// for a writer if the path has turned into a FIFO since it was looked at.
int OpenHostFile(const char* path) {
  int fd;
  do {
    fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

DosKernel::DosKernel(Machine& machine)
    : drives_(machine.drives()),
      extendedBreak_(machine.setup().extendedBreak),
      memory_(machine.setup().freeParagraphs) {
  // The standard devices take the first slots, so the first file opened gets handle 5.
  for (uint16_t handle = 0; handle < kStandardHandles; ++handle) {
    handles_[handle].kind = HandleKind::kDevice;
  }
}

DosKernel::~DosKernel() {
  for (const Handle& handle : handles_) {
    if (handle.kind == HandleKind::kFile) close(handle.fd);
  }
}

uint8_t DosKernel::GetCurrentDrive() const { return drives_.CurrentDrive(); }

// The checks run in a fixed order: access mode, free slot, path, then the file itself. With the
// table full, even a name that does not exist gives kTooManyOpenFiles.
uint16_t DosKernel::Open(const char* name, uint8_t accessMode, uint16_t& handle) {
  if (accessMode > dos::kReadWriteAccess) return dos::kInvalidAccessCode;
  auto slot = std::find_if(handles_.begin(), handles_.end(),
                           [](const Handle& h) { return h.kind == HandleKind::kFree; });
  if (slot == handles_.end()) return dos::kTooManyOpenFiles;
  HostPlace place;
  if (uint16_t error = drives_.ResolvePath(name, place); error != dos::kOk) return error;
  const char* path = place.hostPath.c_str();
  // Looked at before it is opened, so that no device is ever opened.
  struct stat status {};
  if (stat(path, &status) != 0) return DosErrorOf(errno);
  if (!S_ISREG(status.st_mode)) return dos::kAccessDenied;
  int fd = OpenHostFile(path);
  if (fd < 0) return DosErrorOf(errno);
  // The path may lead to something else by now, so the type is checked again on the descriptor.
  // Write modes also need the user's permission, even though the descriptor is read-only.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      (accessMode != dos::kReadOnlyAccess && !UserMayWrite(AT_FDCWD, path, status))) {
    // No slot holds the descriptor yet, so it would leak if it were not closed here.
    close(fd);
    return dos::kAccessDenied;
  }
  *slot = {HandleKind::kFile, fd, accessMode};
  handle = static_cast<uint16_t>(slot - handles_.begin());
  return dos::kOk;
}

// A standard handle can be closed too; its slot is then free, and a later Open may return a number
// below 5.
uint16_t DosKernel::Close(uint16_t handle) {
  if (handle >= kHandleCount || handles_[handle].kind == HandleKind::kFree) {
    return dos::kInvalidHandle;
  }
  Handle closed = handles_[handle];
  // The slot is freed before the host's close, so the handle is gone even when that reports an
  // error.
  handles_[handle] = Handle();
  // Linux closes the descriptor even when close() is interrupted: never retry it.
  if (closed.kind == HandleKind::kFile && close(closed.fd) != 0 && errno != EINTR) {
    return DosErrorOf(errno);
  }
  return dos::kOk;
}

uint16_t DosKernel::Read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& bytesRead) {
  // Set before the checks, so the caller gets a count of 0 with an invalid handle or a denied
  // read.
  bytesRead = 0;
  if (handle >= kHandleCount || handles_[handle].kind == HandleKind::kFree) {
    return dos::kInvalidHandle;
  }
  const Handle& file = handles_[handle];
  if (file.kind == HandleKind::kDevice) return dos::kOk;  // the devices have nothing to give
  if (file.accessMode == dos::kWriteOnlyAccess) return dos::kAccessDenied;
  // The host may return less than asked, so reading goes on until the count is met or the file
  // ends. The end of the file is no error: 100 bytes asked with 30 left gives kOk and 30. After a
  // failure the count covers what was read before it.
  while (bytesRead < count) {
    ssize_t got = read(file.fd, buffer + bytesRead, count - bytesRead);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return DosErrorOf(errno);
    if (got == 0) break;
    bytesRead = static_cast<uint16_t>(bytesRead + got);
  }
  return dos::kOk;
}

uint16_t DosKernel::GetCurrentDirectory(uint8_t drive, char (&directory)[64]) const {
  std::string path;
  if (uint16_t error = drives_.GetCurrentDirectory(drive, path); error != dos::kOk) return error;
  // At most 63 characters are copied, leaving the last byte for the terminator.
  std::size_t length = std::min(path.size(), sizeof directory - 1);
  std::memcpy(directory, path.data(), length);
  directory[length] = '\0';
  return dos::kOk;
}

uint16_t DosKernel::FindFirst(const char* pattern, uint8_t attributes, dos::FindData& found) {
  HostPlace place;
  std::string namePattern;
  if (uint16_t error = drives_.ResolvePattern(pattern, place, namePattern); error != dos::kOk) {
    return error;
  }
  DirectoryNames* names = nullptr;
  if (uint16_t error = drives_.ListDirectory(place.hostPath, true, names); error != dos::kOk) {
    return error;
  }

  // Built as a local and stored only after the first match, so a call that finds nothing leaves no
  // search behind.
  Search search{nextSearchId_++, place.hostPath, PadName(namePattern), attributes, {}, {}};
  auto matches = [&](std::string_view name) {
    return MatchesPattern(search.pattern, PadName(name));
  };
  auto lead = [&](std::string_view name, const EntryDetails& details) {
    if (Admits(attributes, details.attribute)) {
      search.leading.push_back(FindDataOf(search.id, name, details));
    }
  };
  EntryDetails self = DescribeDirectory(place.hostPath);
  std::string label = drives_.VolumeLabelName(place.drive);
  if (place.steps.empty() && !label.empty() && matches(label)) {
    // The label borrows the directory's details, with the attribute replaced so that Admits treats
    // it as a label.
    EntryDetails labelEntry = self;
    labelEntry.attribute = dos::kVolumeLabel;
    lead(label, labelEntry);
  }
  // No steps means the root of the drive, which has no "." or ".." entries.
  if (!place.steps.empty()) {
    if (matches(".")) lead(".", self);
    if (matches("..")) lead("..", self);
  }

  if (Next(search, *names, found) != dos::kOk) {
    return HasWildcard(namePattern) ? dos::kNoMoreFiles : dos::kFileNotFound;
  }
  searches_.push_back(std::move(search));
  // The oldest search goes first; a later FindNext with its id gets kNoMoreFiles.
  if (searches_.size() > kSearchesKept) searches_.pop_front();
  return dos::kOk;
}

uint16_t DosKernel::FindNext(dos::FindData& found) {
  auto search = std::find_if(searches_.begin(), searches_.end(),
                             [&found](const Search& s) { return s.id == found.search; });
  if (search == searches_.end()) return dos::kNoMoreFiles;
  // The record is looked up by directory on each call because it may have been forgotten since the
  // last one, and a kept pointer would then dangle.
  DirectoryNames* names = drives_.handedOut().Find(search->directory);
  if (names == nullptr || Next(*search, *names, found) != dos::kOk) {
    // An ended search is dropped at once, so asking again finds no such id and gives the same
    // answer.
    searches_.erase(search);
    return dos::kNoMoreFiles;
  }
  return dos::kOk;
}

// Writes the caller's record and moves the search on only when it finds something.
uint16_t DosKernel::Next(Search& search, DirectoryNames& names, dos::FindData& found) const {
  if (!search.leading.empty()) {
    found = search.leading.front();
    search.leading.erase(search.leading.begin());
    return dos::kOk;
  }
  // The place is kept as a name, not an index: a listing that adds or removes names between calls
  // shifts the indexes, but not what comes after the last name found.
  for (std::size_t i = names.FirstAfter(search.after); i < names.inDosOrder.size(); ++i) {
    NamedEntry& entry = names.entries[names.inDosOrder[i]];
    // DescribeEntry fills this inside the condition below, so the Admits test has to stay after
    // it.
    EntryDetails details;
    // The name is matched before the host is asked.
    if (!entry.present || !MatchesPattern(search.pattern, PadName(entry.dos)) ||
        !DescribeEntry(search.directory, entry.host, details) ||
        !Admits(search.attributes, details.attribute)) {
      continue;
    }
    names.HandOut(entry);
    search.after = entry.dos;
    found = FindDataOf(search.id, entry.dos, details);
    return dos::kOk;
  }
  return dos::kNoMoreFiles;
}

// Slots holding devices are not counted, so this is 0 for a new kernel.
int DosKernel::OpenFileCount() const {
  return static_cast<int>(std::count_if(handles_.begin(), handles_.end(), [](const Handle& h) {
    return h.kind == HandleKind::kFile;
  }));
}

}  // namespace pc
