#include "platform/files/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace fs = std::filesystem;
using Stage = WriteFailure::Stage;

namespace {

#ifdef _WIN32
constexpr int kBinary = _O_BINARY;
#else
constexpr int kBinary = 0;
#endif

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

// The file that a name leads to once every symbolic link has been
// followed, also when that file does not exist yet.
std::optional<fs::path> FollowLinks(fs::path path, int& error) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path to = fs::read_symlink(path, ec);
    if (ec) {
      error = ec.value();
      return std::nullopt;
    }
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  error = ELOOP;
  return std::nullopt;
}

// Failures that say the folder takes no new file, or that the file cannot
// be replaced by another one, while the file itself may still be written.
// A full disk is not among them: writing in place would then destroy the
// file.
bool NothingBeside(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == EXDEV;
}

int CreateTemp(std::string& name) {
#ifdef _WIN32
  if (_mktemp_s(name.data(), name.size() + 1) != 0) return -1;
  return _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  return mkstemp(name.data());
#endif
}

// Writes every byte and puts them on the disk; errno tells a failure.
bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto n = write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
#ifndef _WIN32
  if (fsync(fd) != 0) return false;
#endif
  return true;
}

bool Rename(const std::string& from, const fs::path& to) {
#ifdef _WIN32
  if (MoveFileExA(from.c_str(), to.string().c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  errno = EACCES;
  return false;
#else
  return rename(from.c_str(), to.c_str()) == 0;
#endif
}

// The plain write: the file is emptied, then written. A failure part-way
// leaves what was written.
std::optional<WriteFailure> WriteInPlace(const fs::path& path, std::string_view bytes) {
  const int fd = open(path.string().c_str(), O_WRONLY | O_TRUNC | kBinary);
  if (fd < 0) return WriteFailure{Stage::Create, errno};
  if (!WriteAll(fd, bytes)) {
    const int err = errno;
    close(fd);
    return WriteFailure{Stage::Write, err};
  }
  if (close(fd) != 0) return WriteFailure{Stage::Write, errno};
  return std::nullopt;
}

}  // namespace

std::optional<WriteFailure> ReplaceFileContents(const fs::path& path, std::string_view bytes) {
  int linkError = 0;
  const auto followed = FollowLinks(path, linkError);
  if (!followed) return WriteFailure{Stage::Create, linkError};
  const fs::path& target = *followed;
  const std::string targetName = target.string();

  // A file that may not be written is not replaced behind its back.
  struct stat old {};
  const bool existed = stat(targetName.c_str(), &old) == 0;
  if (existed && access(targetName.c_str(), W_OK) != 0) return WriteFailure{Stage::Create, errno};
  // Only a regular file is ever written in place: opening a FIFO or a
  // device for writing could wait without end.
  const bool inPlaceAllowed = existed && S_ISREG(old.st_mode);

  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = CreateTemp(temp);
  if (fd < 0) {
    const int err = errno;
    if (inPlaceAllowed && NothingBeside(err)) return WriteInPlace(target, bytes);
    return WriteFailure{Stage::Create, err};
  }
  if (!WriteAll(fd, bytes)) {
    const int err = errno;
    close(fd);
    unlink(temp.c_str());
    return WriteFailure{Stage::Write, err};
  }
#ifndef _WIN32
  // The new file keeps the old one's permissions, or gets the usual ones.
  mode_t mode = old.st_mode & 07777;
  if (!existed) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
#endif
  if (close(fd) != 0) {
    const int err = errno;
    unlink(temp.c_str());
    return WriteFailure{Stage::Write, err};
  }
  if (!Rename(temp, target)) {
    const int err = errno;
    unlink(temp.c_str());
    if (inPlaceAllowed && NothingBeside(err)) return WriteInPlace(target, bytes);
    return WriteFailure{Stage::Create, err};
  }
  return std::nullopt;
}
