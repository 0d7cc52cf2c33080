/*
 * Translates between DOS paths and host paths for a table of 26 drives. The constructor sets the
 * roots, then StartIn fixes the current directory of C:. ParseDosPath cuts a DOS path into
 * components and Walk follows them, building steps that pair a host name with its DOS name;
 * DosPathOf goes the other way, from a canonical host path through DosNameIn. Both directions
 * answer from the current directory's own steps where they can, and otherwise list the host
 * directory and record in handedOut_ the name they give out.
 */
#include "platform/machine/host_drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/machine/dos_names.h"
#include "platform/machine/handed_out_names.h"
#include "platform/machine/host_directory.h"
#include "platform/machine/machine.h"

namespace pc {
namespace {

constexpr uint8_t kDriveC = 2;
constexpr std::size_t kLabelLength = 11;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// For text that is empty or all blanks the search gives npos, and npos + 1 wraps to 0, so the
// result is empty.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The check for a slash keeps a root of "/" from giving "//home". With steps to add, the root must
// not be empty, since back() is read.
std::string Joined(const std::string& root, const std::vector<PathStep>& steps) {
  std::string path = root;
  for (const PathStep& step : steps) {
    if (path.back() != '/') path += '/';
    path += step.host;
  }
  return path;
}

// `longer` must have at least as many steps as `steps`, because std::equal reads that many from
// it; callers compare the depth with its size first. Only host names count, not DOS names.
bool SameHostPrefix(const std::vector<PathStep>& steps, const std::vector<PathStep>& longer) {
  return std::equal(steps.begin(), steps.end(), longer.begin(),
                    [](const PathStep& a, const PathStep& b) { return a.host == b.host; });
}

// A path component as the DOS name it must be, or nothing when no DOS name
// can be it. "a.gif" is A.GIF, "A." is A; longer than 8.3 is no name.
std::optional<std::string> DosNameOfComponent(std::string_view component) {
  // The component must not be empty, as back() is read below; Walk turns empty ones away first,
  // and handles "." and ".." itself.
  std::string name;
  for (char c : component) name += UpperCase(c);
  if (name.back() == '.') name.pop_back();
  std::size_t dot = name.find('.');
  std::size_t base = std::min(dot, name.size());
  std::size_t extension = dot == std::string::npos ? 0 : name.size() - dot - 1;
  // ".GIF" fails with a base of 0. "A.B.C" has a base of 1 and an "extension" of 3 characters, so
  // only the search for a second dot, from position 2, rejects it.
  if (base == 0 || base > 8 || extension > 3 || name.find('.', base + 1) != std::string::npos) {
    return std::nullopt;
  }
  return name;
}

// On failure errno still holds realpath's reason, which StartIn reads to tell a path that is too
// long from one that is missing.
std::optional<std::string> CanonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

// The canonical path of an entry: its directory resolved, the entry's own
// name kept (a symbolic link goes by its own name).
std::optional<std::string> CanonicalEntryPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::size_t slash = path.rfind('/');
  std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  // These do not name an entry within their parent, so the whole path is resolved instead; "/"
  // ends up here too, with an empty leaf.
  if (leaf.empty() || leaf == "." || leaf == "..") return CanonicalPath(path);
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::optional<std::string> directory = CanonicalPath(parent);
  if (!directory) return std::nullopt;
  // A parent of "/" adds nothing before the slash, so the result is "/a" and not "//a". The entry
  // itself is not looked up, only its directory.
  return (*directory == "/" ? "" : *directory) + "/" + leaf;
}

// The components of `path` below `root`, both canonical; nothing when the
// path is not inside the root.
std::optional<std::vector<std::string>> ComponentsBelow(const std::string& root,
                                                        const std::string& path) {
  // The slash at the end of the prefix keeps "/home/anna" from passing as inside "/home/ann".
  std::string prefix = root == "/" ? root : root + "/";
  if (path == root) return std::vector<std::string>();
  if (path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::vector<std::string> components;
  std::string_view rest = std::string_view(path).substr(prefix.size());
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    components.emplace_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return components;
}

// Whether a directory is another or lies inside it, for one whose path is
// too long to resolve: its ".." is followed up to the other, or to the
// host's root.
bool LiesInside(const std::string& directory, const std::string& ancestor) {
  // Directories are compared by device and inode, since no canonical path is to be had here.
  struct stat top {};
  if (stat(ancestor.c_str(), &top) != 0) return false;
  // O_PATH gives a descriptor good for fstat and openat without needing read permission on the
  // directory.
  int fd = open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  bool inside = false;
  struct stat here {};
  while (fd >= 0 && fstat(fd, &here) == 0) {
    if (here.st_dev == top.st_dev && here.st_ino == top.st_ino) {
      inside = true;
      break;
    }
    int parent = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat above {};
    // The host's root is its own "..", so a parent with the same device and inode ends the climb,
    // which would otherwise go on for ever.
    bool hostRoot = parent >= 0 && fstat(parent, &above) == 0 && above.st_dev == here.st_dev &&
                    above.st_ino == here.st_ino;
    // The parent is opened before its child is closed, so at most two descriptors are open at
    // once, and the one left in fd is closed after the loop.
    close(fd);
    fd = parent;
    if (hostRoot) break;
  }
  if (fd >= 0) close(fd);
  return inside;
}

// Purely textual: links and ".." stay as they are. An empty path stays empty, which leaves a drive
// mounted on it invalid, and "/" keeps its slash.
std::string AbsoluteHostPath(const std::string& path) {
  std::string absolute = path;
  if (!absolute.empty() && absolute[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) absolute = std::string(cwd) + "/" + absolute;
  }
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  return absolute;
}

}  // namespace

HostDrives::HostDrives(Machine& machine) {
  const MachineSetup& setup = machine.setup();
  // Set before the mounts are read, so that a mount for C: replaces it. When a letter is mounted
  // twice the later mount wins, and letters outside A to Z are passed over.
  drives_[kDriveC].root = "/";
  for (const DriveMount& mount : setup.drives) {
    char letter = UpperCase(mount.letter);
    if (letter >= 'A' && letter <= 'Z') {
      drives_[static_cast<std::size_t>(letter - 'A')].root = AbsoluteHostPath(mount.hostDirectory);
    }
  }
  // Must follow the mounts: the start directory is placed relative to the final root of C:.
  StartIn(setup.startDirectory);
}

HostDrives::~HostDrives() = default;

void HostDrives::StartIn(const std::string& startDirectory) {
  Drive& drive = drives_[kDriveC];
  if (startDirectory.empty() || drive.root.empty()) return;
  // No call that could change errno may come between this one and the ENAMETOOLONG test below.
  std::optional<std::string> start = CanonicalPath(startDirectory);
  struct stat status {};
  if (!start && errno == ENAMETOOLONG) {
    // Longer than the host resolves, so deeper than DOS allows too.
    if (stat(startDirectory.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        LiesInside(startDirectory, drive.root)) {
      // The path is kept as given, since it has no resolved form; the current directory stays
      // empty, which is the root.
      drive.root = startDirectory;
    }
    return;
  }
  std::optional<std::string> root = CanonicalPath(drive.root);
  if (!start || !root || stat(start->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
  std::optional<std::vector<std::string>> components = ComponentsBelow(*root, *start);
  if (!components) return;
  std::vector<PathStep> steps;
  std::size_t length = 0;
  for (const std::string& host : *components) {
    // A directory that cannot be listed still has a name: the one it would get alone.
    std::optional<std::string> listed = DosNameIn(drive, steps, host);
    // DosNameIn can also fail because the directory above may not be read; the start directory is
    // still reached, by a name made without regard to its neighbours.
    std::string dos = listed ? std::move(*listed) : DosNamesFor({host})[0];
    // Counts the separators between names but no leading one, as the limit does: HOME\ANNA is 4 +
    // 1 + 4 = 9.
    length += (steps.empty() ? 0 : 1) + dos.size();
    steps.push_back({host, std::move(dos)});
  }
  if (length > kMaxDirectoryLength) {
    // Nothing has been pinned yet, so no name is left recorded under the old root.
    drive.root = *start;
    return;
  }
  // The current directory keeps its names for good, the way to it too.
  for (std::size_t depth = 0; depth < steps.size(); ++depth) {
    std::vector<PathStep> above(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(depth));
    // The path is joined from drive.root, not from its canonical form, because Walk and DosNameIn
    // list directories under that same spelling.
    handedOut_.Pin(Joined(drive.root, above), steps[depth].host, steps[depth].dos);
  }
  drive.current = std::move(steps);
}

uint8_t HostDrives::CurrentDrive() const { return kDriveC; }

const std::string& HostDrives::RootOf(uint8_t drive) const { return drives_.at(drive).root; }

// Indexes without a check, so the drive must be below 26; ParseDosPath makes sure of it by
// accepting only A to Z.
uint16_t HostDrives::DriveError(uint8_t drive) const {
  const std::string& root = drives_[drive].root;
  if (root.empty()) return dos::kInvalidDrive;
  struct stat status {};
  if (stat(root.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      access(root.c_str(), R_OK | X_OK) != 0) {
    return dos::kDriveNotReady;
  }
  return dos::kOk;
}

uint16_t HostDrives::GetCurrentDirectory(uint8_t drive, std::string& directory) const {
  // Two numberings meet here: the argument counts A as 1, the table counts it as 0. Both 0 and 3
  // lead to index 2, C:.
  uint8_t index = drive == 0 ? CurrentDrive() : static_cast<uint8_t>(drive - 1);
  if (index >= drives_.size() || drives_[index].root.empty()) return dos::kInvalidDrive;
  directory.clear();
  for (const PathStep& step : drives_[index].current) {
    if (!directory.empty()) directory += '\\';
    directory += step.dos;
  }
  return dos::kOk;
}

// The components are views into the caller's text, so that text must outlive `parts`. "C:" alone
// gives no components and is not absolute, which Walk takes as the current directory.
uint16_t HostDrives::ParseDosPath(std::string_view dosPath, DosPathParts& parts) const {
  dosPath = WithoutTrailingBlanks(dosPath);
  parts.drive = CurrentDrive();
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    char letter = UpperCase(dosPath[0]);
    if (letter < 'A' || letter > 'Z') return dos::kInvalidDrive;
    parts.drive = static_cast<uint8_t>(letter - 'A');
    dosPath.remove_prefix(2);
  }
  if (uint16_t error = DriveError(parts.drive); error != dos::kOk) return error;
  parts.absolute = !dosPath.empty() && IsSeparator(dosPath[0]);
  if (parts.absolute) dosPath.remove_prefix(1);
  parts.components.clear();
  while (!dosPath.empty()) {
    auto separator = std::find_if(dosPath.begin(), dosPath.end(), IsSeparator);
    auto length = static_cast<std::size_t>(separator - dosPath.begin());
    parts.components.push_back(WithoutTrailingBlanks(dosPath.substr(0, length)));
    if (separator == dosPath.end()) break;
    dosPath.remove_prefix(length + 1);
    // After the drive and first separator, "PICS\" yields PICS and leaves nothing, so an empty
    // component is added. Walk refuses it with a missing path, while ResolvePattern takes it as an
    // empty name pattern.
    if (dosPath.empty()) parts.components.emplace_back();  // "C:\PICS\" ends in an empty name
  }
  return dos::kOk;
}

// Follows the first `count` components. On an error `place` may hold part of the steps, and its
// hostPath has not been set, so callers must not use it.
uint16_t HostDrives::Walk(const DosPathParts& parts, std::size_t count, bool lastIsFile,
                          HostPlace& place) const {
  const Drive& drive = drives_[parts.drive];
  place.drive = parts.drive;
  place.steps = parts.absolute ? std::vector<PathStep>() : drive.current;
  for (std::size_t i = 0; i < count; ++i) {
    std::string_view component = parts.components[i];
    // Compared with the size of the whole path, not with `count`: only the true last component of
    // a file path may be reported as a missing file.
    uint16_t missing =
        lastIsFile && i + 1 == parts.components.size() ? dos::kFileNotFound : dos::kPathNotFound;
    if (component.empty()) return dos::kPathNotFound;
    if (component == ".") continue;
    if (component == "..") {
      // The steps start at the drive's root, so having none to drop means the path would climb
      // above it.
      if (place.steps.empty()) return dos::kPathNotFound;
      place.steps.pop_back();
      continue;
    }
    std::optional<std::string> dosName = DosNameOfComponent(component);
    if (!dosName) return missing;
    // The current directory keeps the names it started with, and needs no
    // listing of a directory the user may pass through but not read.
    std::size_t depth = place.steps.size();
    // With HOME\ANNA current, "..\A.GIF" drops ANNA and arrives at depth 1 with HOME matching;
    // ANNA is not A.GIF, so the directory is listed after all.
    if (depth < drive.current.size() && SameHostPrefix(place.steps, drive.current) &&
        drive.current[depth].dos == *dosName) {
      place.steps.push_back(drive.current[depth]);
      continue;
    }
    DirectoryNames* names = nullptr;
    // A regular file in the middle of a path fails here: it cannot be opened as a directory, and
    // ENOTDIR becomes a missing path.
    if (uint16_t error = ListDirectory(Joined(drive.root, place.steps), false, names);
        error != dos::kOk) {
      return error;
    }
    NamedEntry* entry = names->ByDosName(*dosName);
    if (entry == nullptr) return missing;
    // Recorded before the step is used, so that the name goes on leading to this entry.
    names->HandOut(*entry);
    place.steps.push_back({entry->host, std::move(*dosName)});
  }
  place.hostPath = Joined(drive.root, place.steps);
  return dos::kOk;
}

uint16_t HostDrives::ResolvePath(std::string_view dosPath, HostPlace& place) const {
  DosPathParts parts;
  if (uint16_t error = ParseDosPath(dosPath, parts); error != dos::kOk) return error;
  return Walk(parts, parts.components.size(), true, place);
}

uint16_t HostDrives::ResolvePattern(std::string_view dosPattern, HostPlace& directory,
                                    std::string& namePattern) const {
  DosPathParts parts;
  if (uint16_t error = ParseDosPath(dosPattern, parts); error != dos::kOk) return error;
  std::size_t count = parts.components.size();
  // Copied as typed, neither upper-cased nor checked as a DOS name. For "C:\PICS\*.GIF" there are
  // two components, and Walk follows only PICS.
  namePattern = count == 0 ? std::string() : std::string(parts.components.back());
  return Walk(parts, count == 0 ? 0 : count - 1, false, directory);
}

// The inverse of one step in Walk, with the same preference for the current directory's names, so
// both directions agree. Nothing comes back when the directory cannot be listed or lacks the
// entry.
std::optional<std::string> HostDrives::DosNameIn(const Drive& drive,
                                                 const std::vector<PathStep>& steps,
                                                 const std::string& hostName) const {
  std::size_t depth = steps.size();
  if (depth < drive.current.size() && SameHostPrefix(steps, drive.current) &&
      drive.current[depth].host == hostName) {
    return drive.current[depth].dos;
  }
  DirectoryNames* names = nullptr;
  if (ListDirectory(Joined(drive.root, steps), false, names) != dos::kOk) return std::nullopt;
  NamedEntry* entry = names->ByHostName(hostName);
  if (entry == nullptr) return std::nullopt;
  names->HandOut(*entry);
  return entry->dos;
}

uint16_t HostDrives::ListDirectory(const std::string& hostPath, bool search,
                                   DirectoryNames*& names) const {
  std::vector<std::string> hostNames;
  if (uint16_t error = ListHostDirectory(hostPath, hostNames); error != dos::kOk) return error;
  // `names` is set only here, so callers must check the error before they use it.
  names = &handedOut_.Update(hostPath, std::move(hostNames), search);
  return dos::kOk;
}

std::optional<std::string> HostDrives::DosPathOf(const std::string& hostPath) const {
  std::optional<std::string> path = CanonicalEntryPath(AbsoluteHostPath(hostPath));
  if (!path) return std::nullopt;
  std::optional<std::size_t> best;
  std::vector<std::string> components;
  std::size_t bestRootLength = 0;
  for (std::size_t drive = 0; drive < drives_.size(); ++drive) {
    if (drives_[drive].root.empty()) continue;
    std::optional<std::string> root = CanonicalPath(drives_[drive].root);
    // The longest canonical root wins: with C: on "/" and D: on "/home/anna/pics", a file in the
    // latter goes by D:, 15 characters against 1. Of two drives with the same root, the lower
    // letter keeps it.
    if (!root || (best && root->size() <= bestRootLength)) continue;
    if (auto below = ComponentsBelow(*root, *path)) {
      best = drive;
      bestRootLength = root->size();
      components = std::move(*below);
    }
  }
  if (!best) return std::nullopt;
  std::vector<PathStep> steps;
  std::string dosPath = std::string(1, static_cast<char>('A' + *best)) + ":\\";
  for (const std::string& host : components) {
    std::optional<std::string> dos = DosNameIn(drives_[*best], steps, host);
    // An entry that does not exist is found out here, as its own name was never resolved.
    if (!dos) return std::nullopt;
    if (!steps.empty()) dosPath += '\\';
    dosPath += *dos;
    steps.push_back({host, std::move(*dos)});
  }
  return dosPath;
}

void HostDrives::SetVolumeLabel(char letter, std::string_view label) {
  // The letter must be A to Z in either case; anything else gives an index outside the table, and
  // at() throws.
  std::string& stored = drives_.at(static_cast<std::size_t>(UpperCase(letter) - 'A')).label;
  stored.clear();
  for (char c : label.substr(0, kLabelLength)) {
    c = UpperCase(c);
    stored += c == ' ' || FitsDosName(std::string_view(&c, 1)) ? c : '_';
  }
  // Blanks go after the cut to 11 characters, so one that the cut leaves at the end is dropped
  // too.
  stored = std::string(WithoutTrailingBlanks(stored));
}

std::string HostDrives::VolumeLabelName(uint8_t drive) const {
  const std::string& label = drives_.at(drive).label;
  return label.size() <= 8 ? label : label.substr(0, 8) + "." + label.substr(8);
}

}  // namespace pc
