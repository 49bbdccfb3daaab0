#include "platform/files/regular_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/errors/system_error.h"
#include "platform/files/file_calls.h"

namespace {

FileRead NotRegular() {
  FileRead r;
  r.notRegular = true;
  return r;
}

FileRead Failed(std::error_code error) {
  FileRead r;
  r.error = error;
  return r;
}

// The file's bytes, at most `limit` of them; with keepStart, those are kept
// when the file goes on beyond them.
FileRead ReadStart(const std::filesystem::path& path, std::size_t limit, bool keepStart) {
  FileCalls& files = Files();
  // A name that is plainly no regular file is not even opened: opening a
  // device can have effects of its own.
  struct stat before {};
  if (files.Stat(path, before) == 0 && !S_ISREG(before.st_mode)) return NotRegular();
  // The name may have changed since: the descriptor itself is checked, and
  // the opening does not wait, whatever it found.
  const int fd = files.OpenToRead(path);
  if (fd < 0) return Failed(LastErrnoError());
  struct stat opened {};
  if (files.StatOpen(fd, opened) != 0 || !S_ISREG(opened.st_mode)) {
    files.Close(fd);
    return NotRegular();
  }
  // The size is only a hint: the file may grow or shrink while it is read.
  FileRead r;
  if (opened.st_size > 0) r.bytes.reserve(std::min(static_cast<std::size_t>(opened.st_size), limit));
  char buffer[65536];
  for (;;) {
    const long n = files.Read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.error = LastErrnoError();
      break;
    }
    if (n == 0) break;
    if (r.bytes.size() + static_cast<std::size_t>(n) > limit) {
      r.tooLarge = true;
      if (keepStart) r.bytes.append(buffer, limit - r.bytes.size());
      break;
    }
    r.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  // A file only read gives nothing to lose on closing.
  files.Close(fd);
  if (!r.Read() && !(keepStart && r.tooLarge)) r.bytes.clear();
  return r;
}

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
  return ReadStart(path, limit, false);
}

FileRead ReadRegularFileStart(const std::filesystem::path& path, std::size_t limit) {
  return ReadStart(path, limit, true);
}
