#include "platform/machine/host_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <numeric>
#include <vector>

#include "platform/dos.h"
#include "platform/machine/dos_names.h"
#include "platform/machine/host_errors.h"

namespace pc {
namespace {

bool InUserGroups(gid_t group) {
  if (group == getegid()) return true;
  int size = std::max(getgroups(0, nullptr), 0);
  std::vector<gid_t> groups(static_cast<std::size_t>(size));
  int count = size > 0 ? std::max(getgroups(size, groups.data()), 0) : 0;
  return std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

mode_t UserWriteBit(const struct stat& status) {
  if (status.st_uid == geteuid()) return S_IWUSR;
  return InUserGroups(status.st_gid) ? S_IWGRP : S_IWOTH;
}

// DOS keeps local time from 1980 to 2107, two seconds at a time.
void PackTime(time_t hostTime, EntryDetails& details) {
  struct tm local {};
  if (localtime_r(&hostTime, &local) == nullptr || local.tm_year < 80) {
    details.time = 0;
    details.date = (1 << 5) | 1;  // 1980-01-01
    return;
  }
  if (local.tm_year > 80 + 127) {
    details.time = (23 << 11) | (59 << 5) | 29;
    details.date = (127 << 9) | (12 << 5) | 31;
    return;
  }
  details.time =
      static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  details.date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                       local.tm_mday);
}

EntryDetails DetailsOf(const struct stat& status, uint8_t attribute) {
  EntryDetails details;
  details.attribute = attribute;
  if (S_ISREG(status.st_mode)) {
    details.size = static_cast<uint32_t>(std::min<off_t>(status.st_size, UINT32_MAX));
  }
  PackTime(status.st_mtime, details);
  return details;
}

}  // namespace

bool UserMayWrite(int directoryFd, const char* name, const struct stat& status) {
  return (status.st_mode & UserWriteBit(status)) != 0 &&
         faccessat(directoryFd, name, W_OK, AT_EACCESS) == 0;
}

const std::string* DirectoryNames::HostNameOf(std::string_view dosName) const {
  auto found = std::find(dos.begin(), dos.end(), dosName);
  return found == dos.end() ? nullptr : &host[static_cast<std::size_t>(found - dos.begin())];
}

const std::string* DirectoryNames::DosNameOf(std::string_view hostName) const {
  auto found = std::lower_bound(host.begin(), host.end(), hostName);
  return found == host.end() || *found != hostName
             ? nullptr
             : &dos[static_cast<std::size_t>(found - host.begin())];
}

std::vector<std::size_t> DirectoryNames::InDosOrder() const {
  std::vector<std::size_t> order(dos.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [this](std::size_t a, std::size_t b) { return dos[a] < dos[b]; });
  return order;
}

HostDirectory::~HostDirectory() {
  if (directory_ != nullptr) closedir(directory_);
}

uint16_t HostDirectory::Open(const std::string& path) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosDirectoryErrorOf(errno);
  directory_ = fdopendir(fd);
  if (directory_ == nullptr) {
    int error = errno;
    close(fd);
    return DosDirectoryErrorOf(error);
  }
  return dos::kOk;
}

uint16_t HostDirectory::ReadNames(DirectoryNames& names, HandedOutNames& handedOut) {
  names.host.clear();
  if (directory_ == nullptr) return dos::kPathNotFound;  // not opened, or its Open failed
  rewinddir(directory_);
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(directory_);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.host.emplace_back(entry->d_name);
  }
  if (errno != 0) return DosDirectoryErrorOf(errno);
  std::sort(names.host.begin(), names.host.end());
  struct stat self {};
  if (fstat(dirfd(directory_), &self) != 0) return DosDirectoryErrorOf(errno);
  GivenNames& given = handedOut.In(self);
  names.dos = DosNamesFor(names.host, given);
  for (std::size_t i = 0; i < names.host.size(); ++i)
    given.try_emplace(names.host[i], names.dos[i]);
  return dos::kOk;
}

bool HostDirectory::Describe(const std::string& hostName, EntryDetails& details) const {
  int fd = dirfd(directory_);
  struct stat status {};
  if (fstatat(fd, hostName.c_str(), &status, 0) != 0) return false;
  uint8_t attribute = hostName[0] == '.' ? dos::kHidden : 0;
  if (S_ISDIR(status.st_mode)) {
    attribute |= dos::kDirectory;
  } else if (S_ISREG(status.st_mode)) {
    attribute |= dos::kArchive;
    if (!UserMayWrite(fd, hostName.c_str(), status)) attribute |= dos::kReadOnly;
  }
  details = DetailsOf(status, attribute);
  return true;
}

EntryDetails HostDirectory::DescribeSelf() const {
  struct stat status {};
  fstat(dirfd(directory_), &status);
  return DetailsOf(status, dos::kDirectory);
}

uint16_t ReadDirectoryNames(const std::string& path, DirectoryNames& names,
                            HandedOutNames& handedOut) {
  HostDirectory directory;
  uint16_t error = directory.Open(path);
  return error != dos::kOk ? error : directory.ReadNames(names, handedOut);
}

}  // namespace pc
