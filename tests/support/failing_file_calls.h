#pragma once
// File calls that do what the system's do, except that every call of one
// kind fails with a chosen errno value, as a full disk, a failing device or
// a refusal would make it fail. Installed for as long as the object lives.
#include <cerrno>
#include <string>

#include "platform/files/file_calls.h"

class FailingFileCalls : public FileCalls {
 public:
  enum class Call { Open, Read, Write, Flush, Close, Rename };

  FailingFileCalls(Call call, int error) : call_(call), error_(error), scope_(*this) {}

  // How many calls failed.
  int failures = 0;

  int OpenToRead(const char* path) override { return Fails(Call::Open) ? -1 : FileCalls::OpenToRead(path); }
  int OpenToRewrite(const char* path) override { return Fails(Call::Open) ? -1 : FileCalls::OpenToRewrite(path); }
  int OpenAsIs(const char* path) override { return Fails(Call::Open) ? -1 : FileCalls::OpenAsIs(path); }
  int CreateTemp(std::string& pattern) override { return Fails(Call::Open) ? -1 : FileCalls::CreateTemp(pattern); }
  long Read(int fd, void* buffer, std::size_t size) override {
    return Fails(Call::Read) ? -1 : FileCalls::Read(fd, buffer, size);
  }
  long Write(int fd, const void* data, std::size_t size) override {
    return Fails(Call::Write) ? -1 : FileCalls::Write(fd, data, size);
  }
  int Flush(int fd) override { return Fails(Call::Flush) ? -1 : FileCalls::Flush(fd); }
  // The descriptor is let go all the same, as the system does.
  int Close(int fd) override {
    const int result = FileCalls::Close(fd);
    return Fails(Call::Close) ? -1 : result;
  }
  int Rename(const char* from, const char* to) override {
    return Fails(Call::Rename) ? -1 : FileCalls::Rename(from, to);
  }

 private:
  bool Fails(Call call) {
    if (call != call_) return false;
    ++failures;
    errno = error_;
    return true;
  }

  Call call_;
  int error_;
  ScopedFileCalls scope_;
};
