#pragma once

// Which DOS drive is which host directory, DOS 8.3 names for host names and
// the way back from a DOS path to the one host file.
//
// C: is the host's root directory unless a mount says otherwise; more drives
// come from MachineSetup::drives. A letter without a directory is an invalid
// drive (15); a drive whose directory is missing or unreadable is not ready
// (21), as a drive without its diskette.
//
// Each component of a DOS path is found through the 8.3 names of its
// directory's listing (dos_names.h), so a path that a search gave leads back
// to the one host entry it was made from. "." and ".." are DOS's own, taken
// on the path, not on the host: ".." at a drive's root is a missing path, and
// nothing leads above a drive's root (symbolic links inside it are followed).
// Blanks at the end of a name are no part of it; '/' separates like '\'.
// Every listing goes through the drives' record of the names handed out
// (handed_out_names.h), so a DOS name once seen keeps leading to the same
// host entry, or to nothing.
//
// DOS's current directory of C: is setup.startDirectory, other drives start
// at their root. When the start directory's DOS path is longer than DOS
// allows (63 characters after "C:\"), or its host path longer than the host
// resolves (PATH_MAX; it must then be given so that the host can open it,
// as "." for the process's own directory), the start directory itself
// becomes the root of C:, so the user still sees their files; one that is
// missing or lies outside C:'s directory leaves C: at its root. It is never
// changed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/handed_out_names.h"

namespace pc {

class Machine;

// One component of a path: the host entry and the DOS name it goes by.
struct PathStep {
  std::string host;
  std::string dos;
};

// A DOS path resolved on the host.
struct HostPlace {
  uint8_t drive = 0;            // 0 for A
  std::vector<PathStep> steps;  // from the drive's root; none at the root
  std::string hostPath;         // the drive's directory followed by the steps' host names
};

class HostDrives {
 public:
  static constexpr std::size_t kMaxDirectoryLength = 63;  // a current directory after "C:\"

  explicit HostDrives(Machine& machine);
  ~HostDrives();

  // The current drive, 0 for A: always C:, DOS's current drive is never changed.
  uint8_t CurrentDrive() const;

  // DOS's current directory of a drive (0 the current drive, 1 for A), as
  // 47h gives it: "HOME\ANNA", "" at the root.
  uint16_t GetCurrentDirectory(uint8_t drive, std::string& directory) const;

  // The host entry a DOS path names: "C:\PICS\A.GIF ", "..\A.GIF", "A.GIF".
  // 2 when the last component is missing, 3 for a missing directory on the
  // way, 15 for an invalid drive, 21 for a drive that is not ready.
  uint16_t ResolvePath(std::string_view dosPath, HostPlace& place) const;
  // A search pattern ("C:\PICS\*.GIF"): the directory it searches, resolved,
  // and its last component, the name pattern.
  uint16_t ResolvePattern(std::string_view dosPattern, HostPlace& directory,
                          std::string& namePattern) const;

  // The DOS path ("C:\HOME\ANNA\A.GIF") of a host file or directory, if a
  // drive holds it; for launchers that hand the program a host file. When
  // several drives hold it, the one mounted deepest names it.
  std::optional<std::string> DosPathOf(const std::string& hostPath) const;

  // A host directory listed, and its record of names brought up to date
  // (handed_out_names.h): for a search, or on the way along a path. 0, or
  // the DOS error of a directory that cannot be read.
  uint16_t ListDirectory(const std::string& hostPath, bool search, DirectoryNames*& names) const;
  // The record of the names handed out, where a search finds its directory's.
  HandedOutNames& handedOut() const { return handedOut_; }

  // A drive's volume label (up to 11 characters, upper case; "" for none).
  // A search at the drive's root that asks for it finds it as an entry,
  // "PHOTOS" or "HOLIDAYS.024" for HOLIDAYS024.
  void SetVolumeLabel(char letter, std::string_view label);
  std::string VolumeLabelName(uint8_t drive) const;

  // The host directory that is a drive's root, "" for an invalid drive.
  const std::string& RootOf(uint8_t drive) const;

 private:
  struct Drive {
    std::string root;               // the host directory; "" for no drive
    std::vector<PathStep> current;  // DOS's current directory
    std::string label;
  };
  struct DosPathParts {
    uint8_t drive = 0;
    bool absolute = false;
    std::vector<std::string_view> components;
  };

  void StartIn(const std::string& startDirectory);
  uint16_t DriveError(uint8_t drive) const;
  uint16_t ParseDosPath(std::string_view dosPath, DosPathParts& parts) const;
  uint16_t Walk(const DosPathParts& parts, std::size_t count, bool lastIsFile,
                HostPlace& place) const;
  std::optional<std::string> DosNameIn(const Drive& drive, const std::vector<PathStep>& steps,
                                       const std::string& hostName) const;

  std::array<Drive, 26> drives_;
  // Looking a path up changes no drive, but records the names it hands out.
  mutable HandedOutNames handedOut_;
};

}  // namespace pc
