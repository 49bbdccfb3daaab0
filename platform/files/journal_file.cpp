#include "platform/files/journal_file.h"

#include <cerrno>

#include "platform/errors/system_error.h"

std::error_code JournalFile::Open(const std::filesystem::path& path) {
  FileCalls& files = Files();
  const int fd = files.CreateToWrite(path);
  if (fd < 0) return LastErrnoError();
  Close();
  files_ = &files;
  fd_ = fd;
  size_ = 0;
  struct stat st {};
  regular_ = files.StatOpen(fd, st) == 0 && S_ISREG(st.st_mode);
  return {};
}

std::error_code JournalFile::Append(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long n = files_->Write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that writes nothing, and says nothing why, is a device's failure.
      const std::error_code error = n == 0 ? ErrnoError(EIO) : LastErrnoError();
      if (done > 0 && regular_) files_->Truncate(fd_, size_);
      return error;
    }
    done += static_cast<std::size_t>(n);
  }
  size_ += static_cast<long long>(done);
  return {};
}

void JournalFile::SyncData() {
  if (fd_ >= 0 && regular_) files_->SyncData(fd_);
}

void JournalFile::Close() {
  if (fd_ >= 0) files_->Close(fd_);
  fd_ = -1;
  regular_ = false;
}
