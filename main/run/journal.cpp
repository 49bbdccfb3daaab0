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

bool Utf8Sequence(std::string_view s, std::size_t i, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  std::size_t n = 0;
  char32_t min = 0;
  if (b >= 0xC2 && b <= 0xDF) n = 2, min = 0x80;
  else if (b >= 0xE0 && b <= 0xEF) n = 3, min = 0x800;
  else if (b >= 0xF0 && b <= 0xF4) n = 4, min = 0x10000;
  else return false;
  if (i + n > s.size()) return false;
  char32_t code = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  length = n;
  return true;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (std::size_t n = 0; Utf8Sequence(utf8, i, n)) {
      out.append(utf8.substr(i, n));
      i += n;
    } else {
      // A stray byte stands for the character of the same number.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return out + "\"";
}

void JsonFields::Key(std::string_view key) {
  body_ += ',';
  body_ += JsonString(key);
  body_ += ':';
}

JsonFields& JsonFields::Number(std::string_view key, std::int64_t value) {
  Key(key);
  body_ += std::to_string(value);
  return *this;
}

JsonFields& JsonFields::Flag(std::string_view key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

JsonFields& JsonFields::Null(std::string_view key) {
  Key(key);
  body_ += "null";
  return *this;
}

JsonFields& JsonFields::Text(std::string_view key, const AnsiString& value) {
  return Utf8(key, cp1251::ToUtf8(value));
}

JsonFields& JsonFields::Utf8(std::string_view key, std::string_view value) {
  Key(key);
  body_ += JsonString(value);
  return *this;
}

JsonFields& JsonFields::Numbers(std::string_view key, const std::vector<std::int64_t>& values) {
  Key(key);
  body_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) body_ += ',';
    body_ += std::to_string(values[i]);
  }
  body_ += ']';
  return *this;
}

JsonFields& JsonFields::Texts(std::string_view key, const std::vector<AnsiString>& values) {
  Key(key);
  body_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) body_ += ',';
    body_ += JsonString(cp1251::ToUtf8(values[i]));
  }
  body_ += ']';
  return *this;
}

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

std::int64_t Journal::Milliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now_() - start_).count();
}

void Journal::Write(std::string_view event, const JsonFields& fields) {
  if (fd_ < 0 || !failure_.empty()) return;
  const auto ms = Milliseconds();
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
