#pragma once

// Host errors (errno) as DOS's own error codes.

#include <cstdint>

namespace pc {

// ENOENT 2, ENOTDIR/ELOOP/ENAMETOOLONG 3, EMFILE/ENFILE 4, EACCES/EPERM/EROFS 5,
// EBADF 6, ENODEV/ENXIO/ENOMEDIUM 21, EIO 30, anything else 31.
uint16_t DosErrorOf(int hostError);

// The same for a directory that is looked into: a missing one is a missing
// path (3), not a missing file.
uint16_t DosDirectoryErrorOf(int hostError);

}  // namespace pc
