#include "platform/files/file_calls.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

FileCalls g_system;
FileCalls* g_current = &g_system;

}  // namespace

FileCalls& Files() { return *g_current; }

ScopedFileCalls::ScopedFileCalls(FileCalls& calls) : previous_(g_current) { g_current = &calls; }

ScopedFileCalls::~ScopedFileCalls() { g_current = previous_; }

#ifdef _WIN32

int FileCalls::OpenToRead(const char* path) { return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

int FileCalls::OpenToRewrite(const char* path) { return _open(path, _O_WRONLY | _O_TRUNC | _O_BINARY); }

int FileCalls::CreateToWrite(const std::filesystem::path& path) {
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int FileCalls::OpenAsIs(const char* path) { return _open(path, _O_WRONLY | _O_BINARY | _O_NOINHERIT); }

// Writes on Windows wait on their own.
int FileCalls::WaitToWrite(int, int) { return 1; }

int FileCalls::CreateTemp(std::string& pattern) {
  if (_mktemp_s(pattern.data(), pattern.size() + 1) != 0) return -1;
  return _open(pattern.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

long FileCalls::Read(int fd, void* buffer, std::size_t size) { return _read(fd, buffer, static_cast<unsigned>(size)); }

long FileCalls::Write(int fd, const void* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size));
}

int FileCalls::Flush(int fd) { return _commit(fd); }

int FileCalls::SyncData(int fd) { return _commit(fd); }

int FileCalls::Truncate(int fd, long long size) {
  if (const errno_t error = _chsize_s(fd, size)) {
    errno = error;
    return -1;
  }
  return _lseeki64(fd, size, SEEK_SET) < 0 ? -1 : 0;
}

int FileCalls::Close(int fd) { return _close(fd); }

int FileCalls::Rename(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return 0;
  errno = EACCES;
  return -1;
}

int FileCalls::Remove(const char* path) { return _unlink(path); }

int FileCalls::Stat(const char* path, struct stat& st) { return stat(path, &st); }

int FileCalls::StatOpen(int fd, struct stat& st) { return fstat(fd, &st); }

int FileCalls::MayWrite(const char* path) { return _access(path, W_OK); }

int FileCalls::SetMode(int, unsigned) { return 0; }

#else

int FileCalls::OpenToRead(const char* path) { return open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }

int FileCalls::OpenToRewrite(const char* path) { return open(path, O_WRONLY | O_TRUNC | O_CLOEXEC); }

// Opened without waiting, then written blocking.
int FileCalls::CreateToWrite(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int FileCalls::OpenAsIs(const char* path) { return open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }

int FileCalls::WaitToWrite(int fd, int milliseconds) {
  pollfd p{fd, POLLOUT, 0};
  return poll(&p, 1, milliseconds);
}

int FileCalls::CreateTemp(std::string& pattern) { return mkostemp(pattern.data(), O_CLOEXEC); }

long FileCalls::Read(int fd, void* buffer, std::size_t size) { return read(fd, buffer, size); }

long FileCalls::Write(int fd, const void* data, std::size_t size) { return write(fd, data, size); }

int FileCalls::Flush(int fd) { return fsync(fd); }

int FileCalls::SyncData(int fd) { return fdatasync(fd); }

int FileCalls::Truncate(int fd, long long size) {
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) return -1;
  return lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0 ? -1 : 0;
}

int FileCalls::Close(int fd) { return close(fd); }

int FileCalls::Rename(const char* from, const char* to) { return rename(from, to); }

int FileCalls::Remove(const char* path) { return unlink(path); }

int FileCalls::Stat(const char* path, struct stat& st) { return stat(path, &st); }

int FileCalls::StatOpen(int fd, struct stat& st) { return fstat(fd, &st); }

int FileCalls::MayWrite(const char* path) { return access(path, W_OK); }

int FileCalls::SetMode(int fd, unsigned mode) { return fchmod(fd, static_cast<mode_t>(mode)); }

#endif
