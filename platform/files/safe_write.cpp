#include "files/safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

std::optional<WriteFailure> ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
  using Stage = WriteFailure::Stage;
  // A file that may not be written is not replaced behind its back.
  struct stat old {};
  const bool existed = stat(path.string().c_str(), &old) == 0;
  if (existed && access(path.string().c_str(), W_OK) != 0) return WriteFailure{Stage::Create, errno};

  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
#ifdef _WIN32
  if (_mktemp_s(temp.data(), temp.size() + 1) != 0) return WriteFailure{Stage::Create, errno};
  const int fd = _open(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  const int fd = mkstemp(temp.data());
#endif
  if (fd < 0) return WriteFailure{Stage::Create, errno};

  auto fail = [&](Stage stage) {
    const int err = errno;
    close(fd);
    unlink(temp.c_str());
    return WriteFailure{stage, err};
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto n = write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(Stage::Write);
    done += static_cast<std::size_t>(n);
  }
#ifndef _WIN32
  if (fsync(fd) != 0) return fail(Stage::Write);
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
#ifdef _WIN32
  if (!MoveFileExA(temp.c_str(), path.string().c_str(), MOVEFILE_REPLACE_EXISTING)) {
    unlink(temp.c_str());
    return WriteFailure{Stage::Create, EACCES};
  }
#else
  if (rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    unlink(temp.c_str());
    return WriteFailure{Stage::Create, err};
  }
#endif
  return std::nullopt;
}
