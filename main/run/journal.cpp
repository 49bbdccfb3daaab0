#include "main/run/journal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/errors/exceptions.h"
#include "platform/text/cp1251.h"

namespace {

#ifdef _WIN32
int OpenForWriting(const std::filesystem::path& path) {
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool IsRegular(int fd) {
  struct _stat64 st {};
  return _fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
}
void Sync(int fd) { _commit(fd); }
long WriteSome(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size));
}
void CloseFile(int fd) { _close(fd); }
void CutAt(int fd, long long offset) {
  if (_chsize_s(fd, offset) == 0) _lseeki64(fd, offset, SEEK_SET);
}
#else
// Never waits for a reader: a FIFO without one is refused at once, and
// once open the file is written blocking.
int OpenForWriting(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
bool IsRegular(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
void Sync(int fd) { fdatasync(fd); }
long WriteSome(int fd, const char* data, std::size_t size) { return write(fd, data, size); }
void CloseFile(int fd) { close(fd); }
void CutAt(int fd, long long offset) {
  if (ftruncate(fd, offset) == 0) lseek(fd, offset, SEEK_SET);
}
#endif

// How long the syncing thread lets lines gather after a sync.
constexpr auto kSyncGap = std::chrono::milliseconds(25);

}  // namespace

Journal::~Journal() { Close(); }

void Journal::Close() {
  if (syncer_.joinable()) {
    {
      std::lock_guard lock(syncMutex_);
      closing_ = true;
    }
    written_.notify_one();
    syncer_.join();
    closing_ = false;
  }
  if (fd_ >= 0) CloseFile(fd_);
  fd_ = -1;
}

// A line is synced at once when the thread is idle. After each sync the
// thread lets a short time pass, and the lines written meanwhile are synced
// together, without a wake-up each; the last ones when the journal closes.
void Journal::SyncWhenWritten() {
  std::unique_lock lock(syncMutex_);
  for (;;) {
    idle_ = true;
    written_.wait(lock, [this] { return unsynced_ || closing_; });
    idle_ = false;
    const bool last = closing_;
    unsynced_ = false;
    lock.unlock();
    Sync(fd_);
    lock.lock();
    if (last) return;
    written_.wait_for(lock, kSyncGap, [this] { return closing_; });
  }
}

void Journal::Open(const std::filesystem::path& path, const AnsiString& shownName) {
  const int fd = OpenForWriting(path);
  if (fd < 0) {
    const int error = errno;
    throw Exception("Не удается открыть журнал «"_ansi + shownName + "»: "_ansi + std::strerror(error));
  }
  Close();
  fd_ = fd;
  size_ = 0;
  sync_ = IsRegular(fd);
  if (sync_) syncer_ = std::thread([this] { SyncWhenWritten(); });
  failure_.clear();
  start_ = now_();
  tick_ = 0;
}

void Journal::RunBegins() {
  start_ = now_();
  tick_ = 0;
}

void Journal::Write(std::string_view event, const JsonFields& fields) {
  if (fd_ < 0 || !failure_.empty()) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now_() - start_).count();
  std::string line = "{\"ms\":" + std::to_string(ms) + ",\"tick\":" + std::to_string(tick_) +
                     ",\"event\":" + JsonString(event) + fields.Body() + "}\n";
  // A line that could not be written whole is taken back from a regular
  // file, so that the journal holds whole lines only.
  std::size_t done = 0;
  while (done < line.size()) {
    const long n = WriteSome(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure_ = n < 0 ? std::strerror(errno) : "nothing written";
      if (done > 0 && sync_) CutAt(fd_, size_);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  size_ += static_cast<long long>(done);
  if (!sync_) return;
  bool wake = false;
  {
    std::lock_guard lock(syncMutex_);
    unsynced_ = true;
    wake = idle_;
  }
  if (wake) written_.notify_one();
}
