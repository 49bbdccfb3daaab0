#include "platform/files/file_calls.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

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

namespace {

namespace fs = std::filesystem;

// The errno value of a failure the system tells in its own codes.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return EINVAL;
    case ERROR_WRITE_PROTECT: return EROFS;
    // A device that is named but has nothing behind it now: CON without a
    // console.
    case ERROR_INVALID_HANDLE: return ENXIO;
    default: return EIO;
  }
}

// Whether the system takes the name for one in its device space: its full
// form is \\.\NAME, as GetFullPathNameW makes it of NUL, CON or COM1 in any
// case, in a folder or with an extension where the system takes them so,
// and of a name given in that form. A file's name never is.
bool InDeviceSpace(const fs::path& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  std::wstring full(size, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
  return full.rfind(LR"(\\.\)", 0) == 0;
}

// What a name in the device space is, as a handle to it opened for its
// attributes alone tells: S_IFCHR for a character device (NUL, CON), S_IFIFO
// for a pipe, 0 for a file there. -1 with errno when it is not there.
int DeviceMode(const fs::path& path) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const int error = ErrnoOf(GetLastError());
    if (error == ENOENT) {
      errno = error;
      return -1;
    }
    // Named and there, but not to be opened now: a device all the same,
    // whose writing fails as it opens.
    return S_IFCHR;
  }
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  return type == FILE_TYPE_CHAR ? S_IFCHR : type == FILE_TYPE_PIPE ? S_IFIFO : 0;
}

}  // namespace

int FileCalls::OpenToRead(const fs::path& path) { return _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

int FileCalls::OpenToRewrite(const fs::path& path) { return _wopen(path.c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY); }

int FileCalls::CreateToWrite(const fs::path& path) {
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int FileCalls::OpenAsIs(const fs::path& path) { return _wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT); }

// Writes on Windows wait on their own.
int FileCalls::WaitToWrite(int, int) { return 1; }

int FileCalls::CreateTemp(fs::path& pattern) {
  std::wstring name = pattern.native();
  if (const errno_t error = _wmktemp_s(name.data(), name.size() + 1)) {
    errno = error;
    return -1;
  }
  pattern = name;
  return _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

long FileCalls::Read(int fd, void* buffer, std::size_t size) { return _read(fd, buffer, static_cast<unsigned>(size)); }

long FileCalls::Write(int fd, const void* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size));
}

// msvcrt's _commit refuses the null device with EACCES.
int FileCalls::Flush(int fd) {
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK) {
    errno = EINVAL;
    return -1;
  }
  return _commit(fd);
}

int FileCalls::SyncData(int fd) { return FileCalls::Flush(fd); }

int FileCalls::Truncate(int fd, long long size) {
  if (const errno_t error = _chsize_s(fd, size)) {
    errno = error;
    return -1;
  }
  return _lseeki64(fd, size, SEEK_SET) < 0 ? -1 : 0;
}

int FileCalls::Close(int fd) { return _close(fd); }

int FileCalls::Rename(const fs::path& from, const fs::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
  errno = EACCES;
  return -1;
}

int FileCalls::Remove(const fs::path& path) { return _wunlink(path.c_str()); }

int FileCalls::Stat(const fs::path& path, struct stat& st) {
  if (InDeviceSpace(path)) {
    const int mode = DeviceMode(path);
    if (mode < 0) return -1;
    if (mode != 0) {
      st = {};
      st.st_mode = static_cast<unsigned short>(mode | _S_IREAD | _S_IWRITE);
      return 0;
    }
  }
  return wstat(path.c_str(), &st);
}

int FileCalls::StatOpen(int fd, struct stat& st) { return fstat(fd, &st); }

int FileCalls::MayWrite(const fs::path& path) {
  if (!InDeviceSpace(path)) return _waccess(path.c_str(), W_OK);
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return -1;
  }
  CloseHandle(handle);
  return 0;
}

int FileCalls::SetMode(int, unsigned) { return 0; }

#else

int FileCalls::OpenToRead(const std::filesystem::path& path) {
  return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

int FileCalls::OpenToRewrite(const std::filesystem::path& path) {
  return open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
}

// Opened without waiting, then written blocking.
int FileCalls::CreateToWrite(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int FileCalls::OpenAsIs(const std::filesystem::path& path) {
  return open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

int FileCalls::WaitToWrite(int fd, int milliseconds) {
  pollfd p{fd, POLLOUT, 0};
  return poll(&p, 1, milliseconds);
}

int FileCalls::CreateTemp(std::filesystem::path& pattern) {
  std::string name = pattern.native();
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  pattern = name;
  return fd;
}

long FileCalls::Read(int fd, void* buffer, std::size_t size) { return read(fd, buffer, size); }

long FileCalls::Write(int fd, const void* data, std::size_t size) { return write(fd, data, size); }

int FileCalls::Flush(int fd) { return fsync(fd); }

int FileCalls::SyncData(int fd) { return fdatasync(fd); }

int FileCalls::Truncate(int fd, long long size) {
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) return -1;
  return lseek(fd, static_cast<off_t>(size), SEEK_SET) < 0 ? -1 : 0;
}

int FileCalls::Close(int fd) { return close(fd); }

int FileCalls::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return rename(from.c_str(), to.c_str());
}

int FileCalls::Remove(const std::filesystem::path& path) { return unlink(path.c_str()); }

int FileCalls::Stat(const std::filesystem::path& path, struct stat& st) { return stat(path.c_str(), &st); }

int FileCalls::StatOpen(int fd, struct stat& st) { return fstat(fd, &st); }

int FileCalls::MayWrite(const std::filesystem::path& path) { return access(path.c_str(), W_OK); }

int FileCalls::SetMode(int fd, unsigned mode) { return fchmod(fd, static_cast<mode_t>(mode)); }

#endif
