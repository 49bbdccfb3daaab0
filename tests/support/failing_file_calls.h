#pragma once
// File calls that do what the system's do, except that every call of one
// kind fails with a chosen errno value, as a full disk, a failing device or
// a refusal would make it fail. Installed for as long as the object lives.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/files/file_calls.h"

class FailingFileCalls : public FileCalls {
 public:
  enum class Call { Open, Read, Write, Flush, Close, Rename };

  FailingFileCalls(Call call, int error) : call_(call), error_(error), scope_(*this) {}

  // How many calls failed.
  int failures = 0;

  int OpenToRead(const std::filesystem::path& path) override {
    return Fails(Call::Open) ? -1 : FileCalls::OpenToRead(path);
  }
  int OpenToRewrite(const std::filesystem::path& path) override {
    return Fails(Call::Open) ? -1 : FileCalls::OpenToRewrite(path);
  }
  int CreateToWrite(const std::filesystem::path& path) override {
    return Fails(Call::Open) ? -1 : FileCalls::CreateToWrite(path);
  }
  int OpenAsIs(const std::filesystem::path& path) override {
    return Fails(Call::Open) ? -1 : FileCalls::OpenAsIs(path);
  }
  int CreateTemp(std::filesystem::path& pattern) override {
    return Fails(Call::Open) ? -1 : FileCalls::CreateTemp(pattern);
  }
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
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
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

// File calls whose writes go as a script says, one step a write: a failure
// with an errno value, or a write of at most so many bytes. Once the script
// is done, the writes are the system's. Installed for as long as it lives.
class WriteScript : public FileCalls {
 public:
  struct Step {
    int error = 0;                 // the write fails so, when not 0
    std::size_t most = SIZE_MAX;   // otherwise it writes at most this many bytes
  };

  WriteScript() : scope_(*this) {}

  std::deque<Step> steps;
  int truncations = 0;

  long Write(int fd, const void* data, std::size_t size) override {
    if (steps.empty()) return FileCalls::Write(fd, data, size);
    const Step step = steps.front();
    steps.pop_front();
    if (step.error != 0) {
      errno = step.error;
      return -1;
    }
    return FileCalls::Write(fd, data, std::min(size, step.most));
  }
  int Truncate(int fd, long long size) override {
    ++truncations;
    return FileCalls::Truncate(fd, size);
  }

 private:
  ScopedFileCalls scope_;
};
