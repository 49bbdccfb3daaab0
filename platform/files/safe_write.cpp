#include "platform/files/safe_write.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/errors/system_error.h"
#include "platform/files/file_calls.h"

namespace fs = std::filesystem;
using Stage = WriteFailure::Stage;

namespace {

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

// Writes every byte and puts them on the disk; the failure's stage and
// error, or nothing.
std::optional<WriteFailure> WriteAll(FileCalls& files, int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long n = files.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return WriteFailure{Stage::Write, n == 0 ? ErrnoError(EIO) : LastErrnoError()};
    done += static_cast<std::size_t>(n);
  }
  if (files.Flush(fd) != 0) return WriteFailure{Stage::Write, LastErrnoError()};
  return std::nullopt;
}

// The plain write: the file is emptied, then written. A failure part-way
// leaves what was written.
std::optional<WriteFailure> WriteInPlace(FileCalls& files, const fs::path& name, std::string_view bytes) {
  const int fd = files.OpenToRewrite(name);
  if (fd < 0) return WriteFailure{Stage::Create, LastErrnoError()};
  if (auto failure = WriteAll(files, fd, bytes)) {
    files.Close(fd);
    return failure;
  }
  if (files.Close(fd) != 0) return WriteFailure{Stage::Write, LastErrnoError()};
  return std::nullopt;
}

// How long a device or a FIFO may take no byte before its write fails.
constexpr int kStallMs = 5000;

// Neither a regular file nor a folder: a device, a FIFO or a socket.
bool IsStream(const struct stat& st) { return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode); }

// A device or a FIFO takes the bytes as they are: nothing is put beside it
// and nothing takes its place. The opening never waits for a reader, and a
// reader that stops reading is waited for only so long.
std::optional<WriteFailure> WriteAsIs(FileCalls& files, const fs::path& name, std::string_view bytes) {
  const int fd = files.OpenAsIs(name);
  if (fd < 0) return WriteFailure{Stage::Create, LastErrnoError()};
  std::optional<WriteFailure> failure;
  for (std::size_t done = 0; done < bytes.size() && !failure;) {
    const long n = files.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int ready = files.WaitToWrite(fd, kStallMs);
      if (ready == 0) failure = WriteFailure{Stage::Write, ErrnoError(EAGAIN)};
      if (ready < 0 && errno != EINTR) failure = WriteFailure{Stage::Write, LastErrnoError()};
    } else {
      failure = WriteFailure{Stage::Write, n == 0 ? ErrnoError(EIO) : LastErrnoError()};
    }
  }
  // Most devices and every FIFO have nothing to put on a disk.
  if (!failure && files.Flush(fd) != 0 && errno != EINVAL && errno != EROFS) {
    failure = WriteFailure{Stage::Write, LastErrnoError()};
  }
  if (files.Close(fd) != 0 && !failure) failure = WriteFailure{Stage::Write, LastErrnoError()};
  return failure;
}

// The name of a new file beside the target, its last six X's to be
// replaced; the target's own name in it stays the system's.
fs::path TempPatternBeside(const fs::path& target) {
  fs::path name(".");
  name += target.filename();
  name += ".XXXXXX";
  return target.parent_path() / name;
}

// Whether the target's folder takes a new file: one is made there and
// removed again. No error, or the failure's.
std::error_code FolderTakesFile(FileCalls& files, const fs::path& target) {
  fs::path probe = TempPatternBeside(target);
  const int fd = files.CreateTemp(probe);
  if (fd < 0) return LastErrnoError();
  files.Close(fd);
  files.Remove(probe);
  return {};
}

// The permission bits a new file gets from the process's mask.
unsigned UsualMode() {
#ifdef _WIN32
  return 0666;
#else
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
#endif
}

}  // namespace

std::optional<WriteFailure> ReplaceFileContents(const fs::path& path, std::string_view bytes) {
  FileCalls& files = Files();
  int linkError = 0;
  const auto followed = FollowLinks(path, linkError);
  if (!followed) return WriteFailure{Stage::Create, ErrnoError(linkError)};
  const fs::path& target = *followed;

  // A file that may not be written is not replaced behind its back.
  struct stat old {};
  const bool existed = files.Stat(target, old) == 0;
  if (existed && files.MayWrite(target) != 0) return WriteFailure{Stage::Create, LastErrnoError()};
  if (existed && IsStream(old)) return WriteAsIs(files, target, bytes);
  // Otherwise only a regular file is ever written in place.
  const bool inPlaceAllowed = existed && S_ISREG(old.st_mode);

  fs::path temp = TempPatternBeside(target);
  const int fd = files.CreateTemp(temp);
  if (fd < 0) {
    const std::error_code err = LastErrnoError();
    if (inPlaceAllowed && NothingBeside(err.value())) return WriteInPlace(files, target, bytes);
    return WriteFailure{Stage::Create, err};
  }
  if (auto failure = WriteAll(files, fd, bytes)) {
    files.Close(fd);
    files.Remove(temp);
    return failure;
  }
  // The new file keeps the old one's permissions, or gets the usual ones.
  files.SetMode(fd, existed ? static_cast<unsigned>(old.st_mode & 07777) : UsualMode());
  if (files.Close(fd) != 0) {
    const std::error_code err = LastErrnoError();
    files.Remove(temp);
    return WriteFailure{Stage::Write, err};
  }
  if (files.Rename(temp, target) != 0) {
    const std::error_code err = LastErrnoError();
    files.Remove(temp);
    if (inPlaceAllowed && NothingBeside(err.value())) return WriteInPlace(files, target, bytes);
    return WriteFailure{Stage::Create, err};
  }
  return std::nullopt;
}

std::error_code ReplaceFileProblem(const fs::path& path) {
  FileCalls& files = Files();
  int linkError = 0;
  const auto followed = FollowLinks(path, linkError);
  if (!followed) return ErrnoError(linkError);
  struct stat st {};
  if (files.Stat(*followed, st) != 0) {
    return errno == ENOENT ? FolderTakesFile(files, *followed) : LastErrnoError();
  }
  if (S_ISDIR(st.st_mode)) return ErrnoError(EISDIR);
  if (files.MayWrite(*followed) != 0) return LastErrnoError();
  if (IsStream(st)) return {};
  const std::error_code beside = FolderTakesFile(files, *followed);
  return NothingBeside(beside.value()) ? std::error_code() : beside;
}
