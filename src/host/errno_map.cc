/*
 * Groups errno values into the few DOS error numbers, with kGeneralFailure for any value not
 * listed.
 */
#include "host/errno_map.h"

#include <cerrno>

#include "host/dos_error.h"

namespace parvel {

int DosErrorFromErrno(int errno_value, IoKind kind, bool directory_exists) {
  switch (errno_value) {
    case ENOENT:
      return directory_exists ? dos::kFileNotFound : dos::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
      return dos::kAccessDenied;
    case EROFS:
      return dos::kWriteProtected;
    case ENXIO:
    case ENODEV:
      return dos::kDriveNotReady;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      // Only here does `kind` matter: ENOSPC gives 101 for a Write but 162 for an Open or Read,
      // which cannot report a full disk.
      return kind == IoKind::Write ? dos::kDiskFull : dos::kGeneralFailure;
    default:
      return dos::kGeneralFailure;
  }
}

}  // namespace parvel
