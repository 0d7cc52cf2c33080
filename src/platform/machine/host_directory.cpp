/*
 * Reads host directories and file status and turns them into what DOS records about an entry.
 * ListHostDirectory gives the sorted names; DescribeEntry looks one such name up on the host,
 * picks the attribute bits from its kind and leaves size and time to DetailsOf and PackTime.
 * UserMayWrite settles the read-only bit, asking the permission bits first and the host second.
 * Nothing is kept between calls.
 */
#include "platform/machine/host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/dos.h"
#include "platform/machine/host_errors.h"

namespace pc {
namespace {

bool InUserGroups(gid_t group) {
  if (group == getegid()) return true;
  // The call with size 0 only asks how many groups there are. A failure of either call counts as
  // no groups, so the file is then judged by its "other" bits.
  int size = std::max(getgroups(0, nullptr), 0);
  std::vector<gid_t> groups(static_cast<std::size_t>(size));
  int count = size > 0 ? std::max(getgroups(size, groups.data()), 0) : 0;
  return std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

// Only the first class that fits counts: the owner of a file with mode 0466 is judged by S_IWUSR
// and may not write, though group and others may.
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
    // The last moment DOS can hold, 23:59:58: seconds are stored halved, so 29 stands for 58.
    details.time = (23 << 11) | (59 << 5) | 29;
    details.date = (127 << 9) | (12 << 5) | 31;
    return;
  }
  details.time =
      static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  // 1994-03-05 gives (14 << 9) | (3 << 5) | 5 = 7269; tm_mon counts from 0, hence the + 1.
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

uint16_t ListHostDirectory(const std::string& path, std::vector<std::string>& hostNames) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosDirectoryErrorOf(errno);
  // On success the stream owns fd and closedir closes it; only the failure path may close it
  // directly.
  DIR* directory = fdopendir(fd);
  if (directory == nullptr) {
    int error = errno;
    close(fd);
    return DosDirectoryErrorOf(error);
  }
  hostNames.clear();
  for (;;) {
    // readdir returns null at the end and on an error alike; only an errno cleared before each
    // call tells them apart.
    errno = 0;
    const dirent* entry = readdir(directory);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    hostNames.emplace_back(entry->d_name);
  }
  int error = errno;
  closedir(directory);
  if (error != 0) return DosDirectoryErrorOf(error);
  std::sort(hostNames.begin(), hostNames.end());
  return dos::kOk;
}

bool DescribeEntry(const std::string& directory, const std::string& hostName,
                   EntryDetails& details) {
  std::string path = directory.back() == '/' ? directory + hostName : directory + "/" + hostName;
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return false;
  uint8_t attribute = hostName[0] == '.' ? dos::kHidden : 0;
  if (S_ISDIR(status.st_mode)) {
    attribute |= dos::kDirectory;
  } else if (S_ISREG(status.st_mode)) {
    attribute |= dos::kArchive;
    if (!UserMayWrite(AT_FDCWD, path.c_str(), status)) attribute |= dos::kReadOnly;
  }
  details = DetailsOf(status, attribute);
  return true;
}

EntryDetails DescribeDirectory(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return DetailsOf(status, dos::kDirectory);
}

}  // namespace pc
