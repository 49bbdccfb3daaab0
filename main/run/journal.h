#pragma once
// The event journal of a run: JSON Lines, one event a line, each with the
// milliseconds since the run started and the tick number. Every line goes
// to the system as soon as it is made, so a crash of the program keeps it;
// a thread of the journal's own then syncs a regular file to the disk, so
// that a crash of the machine keeps it too, without the run waiting for
// the disk.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/text/ansi_string.h"

// The fields of one event, in the order they are added.
class JsonFields {
 public:
  JsonFields& Number(std::string_view key, std::int64_t value);
  JsonFields& Flag(std::string_view key, bool value);
  JsonFields& Null(std::string_view key);
  // A text of the system, in code page 1251; written in UTF-8.
  JsonFields& Text(std::string_view key, const AnsiString& value);
  // A text already in UTF-8, such as a file name from the command line.
  JsonFields& Utf8(std::string_view key, std::string_view value);
  JsonFields& Numbers(std::string_view key, const std::vector<std::int64_t>& values);
  // Texts of the system, in code page 1251; written in UTF-8.
  JsonFields& Texts(std::string_view key, const std::vector<AnsiString>& values);

  const std::string& Body() const { return body_; }

 private:
  void Key(std::string_view key);
  std::string body_;  // ,"key":value for each field
};

// A text as a JSON string, quotes included. Invalid UTF-8 is taken byte by
// byte as code page 1252-like Latin-1, so that any bytes make valid JSON.
std::string JsonString(std::string_view utf8);

class Journal {
 public:
  using Now = std::function<std::chrono::steady_clock::time_point()>;
  explicit Journal(Now now = std::chrono::steady_clock::now) : now_(std::move(now)) {}
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Creates the file, or empties it. A FIFO is written only while someone
  // reads it. Throws Exception, naming the file as shownName and the cause,
  // when it cannot be opened for writing.
  void Open(const std::filesystem::path& path, const AnsiString& shownName);
  bool IsOpen() const { return fd_ >= 0; }

  // The count of milliseconds and of ticks starts anew.
  void RunBegins();
  void SetTick(std::int64_t tick) { tick_ = tick; }
  // The milliseconds since the run began, as the next line would have them.
  std::int64_t Milliseconds() const;
  std::int64_t Tick() const { return tick_; }

  // One line: {"ms":…,"tick":…,"event":"…", then the fields}. Does nothing
  // while the journal is not open, and nothing more after a failed write;
  // the part of a line that failed is taken back from a regular file.
  void Write(std::string_view event, const JsonFields& fields = {});

  // What made the first failed write fail; empty while none has failed.
  const std::string& Failure() const { return failure_; }

 private:
  void Close();
  void SyncWhenWritten();

  Now now_;
  int fd_ = -1;
  bool sync_ = false;  // a regular file: synced after each line
  long long size_ = 0;  // the bytes of whole lines written

  std::mutex syncMutex_;
  std::condition_variable written_;
  bool unsynced_ = false;
  bool idle_ = false;  // the syncing thread waits for a line
  bool closing_ = false;
  std::thread syncer_;
  std::chrono::steady_clock::time_point start_{};
  std::int64_t tick_ = 0;
  std::string failure_;
};
