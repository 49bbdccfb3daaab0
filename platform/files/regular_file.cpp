#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

ReadOpening NotRegular() {
  ReadOpening r;
  r.notRegular = true;
  return r;
}

ReadOpening Failed(int error) {
  ReadOpening r;
  r.error = error;
  return r;
}

}  // namespace

#ifdef _WIN32

ReadOpening OpenRegularFile(const std::filesystem::path& path) {
  struct _stat64 before {};
  if (_stat64(path.string().c_str(), &before) == 0 && (before.st_mode & _S_IFMT) != _S_IFREG) return NotRegular();
  const int fd = _open(path.string().c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return Failed(errno);
  struct _stat64 opened {};
  if (_fstat64(fd, &opened) != 0 || (opened.st_mode & _S_IFMT) != _S_IFREG) {
    _close(fd);
    return NotRegular();
  }
  ReadOpening r;
  r.file = _fdopen(fd, "rb");
  if (!r.file) {
    r.error = errno;
    _close(fd);
  }
  return r;
}

#else

ReadOpening OpenRegularFile(const std::filesystem::path& path) {
  // A name that is plainly no regular file is not even opened: opening a
  // device can have effects of its own.
  struct stat before {};
  if (stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) return NotRegular();
  // The name may have changed since: the descriptor itself is checked, and
  // the opening does not wait, whatever it found.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return NotRegular();
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    close(fd);
    return Failed(err);
  }
  ReadOpening r;
  r.file = fdopen(fd, "rb");
  if (!r.file) {
    r.error = errno;
    close(fd);
  }
  return r;
}

#endif
