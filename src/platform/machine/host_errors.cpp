/*
 * Maps errno values to DOS error codes through one table, searched from the top for the first
 * match. Lookups into directories go through DosDirectoryErrorOf, which changes the answer for
 * ENOENT alone and shares the table for the rest.
 */
#include "platform/machine/host_errors.h"

#include <cerrno>

#include "platform/dos.h"

namespace pc {
namespace {

struct HostError {
  int hostError;
  uint16_t dosError;
};

constexpr HostError kHostErrors[] = {
    {ENOENT, dos::kFileNotFound},     {ENOTDIR, dos::kPathNotFound},
    {ELOOP, dos::kPathNotFound},      {ENAMETOOLONG, dos::kPathNotFound},
    {EMFILE, dos::kTooManyOpenFiles}, {ENFILE, dos::kTooManyOpenFiles},
    {EACCES, dos::kAccessDenied},     {EPERM, dos::kAccessDenied},
    {EROFS, dos::kAccessDenied},      {EISDIR, dos::kAccessDenied},
    {ETXTBSY, dos::kAccessDenied},    {EBADF, dos::kInvalidHandle},
    {ENODEV, dos::kDriveNotReady},    {ENXIO, dos::kDriveNotReady},
    {ENOMEDIUM, dos::kDriveNotReady}, {ESTALE, dos::kDriveNotReady},
    {EIO, dos::kReadFault},
};

}  // namespace

uint16_t DosErrorOf(int hostError) {
  for (const HostError& row : kHostErrors) {
    if (row.hostError == hostError) return row.dosError;
  }
  // An errno without a row ends here, so a new host error needs a row only when DOS has a closer
  // code.
  return dos::kGeneralFailure;
}

uint16_t DosDirectoryErrorOf(int hostError) {
  return hostError == ENOENT ? uint16_t{dos::kPathNotFound} : DosErrorOf(hostError);
}

}  // namespace pc
