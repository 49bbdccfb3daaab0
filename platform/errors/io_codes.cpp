#include "platform/errors/io_codes.h"

#include <cerrno>

namespace io_code {
namespace {

// The codes named here and the text files' own codes (100 to 106): an
// errno value of the same number means something else and must not read
// as one of them.
bool IsNamedCode(int code) {
  switch (code) {
    case kFileNotFound:
    case kPathNotFound:
    case kTooManyOpenFiles:
    case kAccessDenied:
    case kNotEnoughMemory:
    case kBadFormat:
    case kSharingViolation:
    case kDiskFull:
    case kDeviceError: return true;
    default: return code >= 100 && code <= 106;
  }
}

}  // namespace

int FromErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kAccessDenied;
    case ENOMEM: return kNotEnoughMemory;
    case ENOEXEC: return kBadFormat;
    case ETXTBSY:
    case EBUSY: return kSharingViolation;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kDiskFull;
    case EIO: return kDeviceError;
    default: return IsNamedCode(err) ? kDeviceError : err;
  }
}

}  // namespace io_code
