#pragma once
// The calls to the file system that the file code makes: reading a regular
// file whole, writing a file whole beside the earlier one, writing a
// device or a FIFO as it is, and adding lines to a journal. They go
// through one object that a test can replace, so that every failure of
// every call can be had on any system and any disk. Each call keeps the
// system's own form: -1 (a negative count for reading and writing) with
// errno telling the failure. Names stay the system's own all the way: its
// bytes on Linux, UTF-16 on Windows (the wide calls only, never the ANSI
// code page), so that every name opens whatever its characters.
//
// A device is what the system tells for one: on Linux what stat says; on
// Windows a name that the system takes for one (NUL, CON, COM1 in any
// case, with a folder or an extension as it takes them, or as \\.\NUL) is
// told by the type of a handle to it, as msvcrt's stat tells none of them.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>

class FileCalls {
 public:
  virtual ~FileCalls() = default;

  // Opens for reading without waiting, whatever the name is (a FIFO, a
  // device), and without handing the descriptor to programs started later.
  virtual int OpenToRead(const std::filesystem::path& path);
  // Opens an existing file for writing, emptied.
  virtual int OpenToRewrite(const std::filesystem::path& path);
  // Creates a file for writing, or empties the one of that name. Never
  // waits for a reader: a FIFO without one is refused at once.
  virtual int CreateToWrite(const std::filesystem::path& path);
  // Opens a device or a FIFO for writing as it is, never emptied, without
  // waiting (a FIFO that no one reads fails at once) and without making it
  // the controlling terminal. Writes to it do not wait either.
  virtual int OpenAsIs(const std::filesystem::path& path);
  // Waits at most the time given until the file takes more bytes: above 0
  // when it does, 0 when the time ran out.
  virtual int WaitToWrite(int fd, int milliseconds);
  // Creates and opens a new file whose name is the pattern with its last
  // six X's replaced; the pattern then holds that name.
  virtual int CreateTemp(std::filesystem::path& pattern);
  virtual long Read(int fd, void* buffer, std::size_t size);
  virtual long Write(int fd, const void* data, std::size_t size);
  // Puts what was written on the disk. A device or a pipe has nothing to
  // put there and fails with EINVAL, on Windows as fsync does on Linux.
  virtual int Flush(int fd);
  // Puts the bytes written on the disk, and of the file's facts only those
  // needed to read them back.
  virtual int SyncData(int fd);
  // Cuts an open file back to its first bytes; writing goes on from there.
  virtual int Truncate(int fd, long long size);
  virtual int Close(int fd);
  // Gives a file another name, replacing the file of that name.
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual int Remove(const std::filesystem::path& path);
  // The facts of the file a name leads to. A character device is S_IFCHR
  // and a pipe S_IFIFO on either system; on Windows, a name the system
  // takes for a device that cannot be opened now (CON without a console)
  // is a character device all the same, and one in a folder that is not
  // there is not there (ENOENT).
  virtual int Stat(const std::filesystem::path& path, struct stat& st);
  virtual int StatOpen(int fd, struct stat& st);
  // 0 when the file may be written. A device on Windows is opened for
  // writing and closed again: only the system knows whether it takes bytes.
  virtual int MayWrite(const std::filesystem::path& path);
  // Sets an open file's permission bits, where the system has them.
  virtual int SetMode(int fd, unsigned mode);
};

// The calls in use: the system's own, unless a test put others in place.
FileCalls& Files();

// Puts other calls in place for as long as it lives.
class ScopedFileCalls {
 public:
  explicit ScopedFileCalls(FileCalls& calls);
  ~ScopedFileCalls();
  ScopedFileCalls(const ScopedFileCalls&) = delete;
  ScopedFileCalls& operator=(const ScopedFileCalls&) = delete;

 private:
  FileCalls* previous_;
};
