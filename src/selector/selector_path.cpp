// The selector path: into a directory, up to the parent, to another drive.

#include "selector/selector_path.h"

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/memory.h"

namespace selector {

namespace {

// DOS's record of which logical drive, A (0) or B (1), the single diskette
// drive stands for.
uint8_t& SingleDriveLetter() { return *memory::Far(0x0000, 0x0504); }

// Equipment word bits 6-7: the number of diskette drives less one.
bool HasOneDisketteDrive() { return (bios::EquipmentList() & 0xC0) == 0; }

}  // namespace

Text<255> Blanks(int16_t n) {
  Text<255> blanks;
  for (int16_t i = 0; i < n && !blanks.Full(); ++i) blanks += ' ';
  return blanks;
}

void AddBackslash(Text<79>& path) {
  if (path.Length() > 3) path += '\\';
}

void EnterDirectory(Text<79>& path, const Text<14>& name) {
  if (name == "..\\") {
    do path.RemoveLast();
    while (!path.Empty() && path.Last() != '\\');
    return;
  }
  // A name cut at the path's end would name another directory, or none.
  if (path.Length() + name.Length() > path.kCapacity) return;
  path += name;
}

void ChangeDrive(Text<79>& path, char letter) {
  Text<3> root;
  root += letter;
  root += ":\\";
  if (!DriveReady(root)) return;
  char directory[64];
  if (dos::GetCurrentDirectory(static_cast<uint8_t>(letter - 0x40), directory) != dos::kOk) return;
  path = root;
  path += directory;
  AddBackslash(path);
}

bool DriveReady(const Text<3>& root) {
  if (HasOneDisketteDrive()) {
    if (root[0] == 'B') SingleDriveLetter() = 1;
    if (root[0] == 'A') SingleDriveLetter() = 0;
  }
  char probe[] = "?:\\__DUMMY_.KKK";
  probe[0] = root[0];
  uint16_t handle = 0;
  uint16_t error = dos::Open(probe, dos::kReadWriteAccess, handle);
  if (error == dos::kOk) dos::Close(handle);
  return error == dos::kOk || error == dos::kFileNotFound;
}

}  // namespace selector
