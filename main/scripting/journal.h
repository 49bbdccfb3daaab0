#pragma once
// The event journal of a run: JSON Lines, one event a line, each with the
// milliseconds since the run started and the tick number. Every line goes
// to the system as soon as it is made, so a crash of the program keeps it;
// a thread of the journal's own then syncs a regular file to the disk, so
// that a crash of the machine keeps it too, without the run waiting for
// the disk.
#include <atomic>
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

#include "platform/files/journal_file.h"
#include "platform/text/ansi_string.h"
#include "platform/text/json_line.h"

class Journal {
 public:
  using Now = std::function<std::chrono::steady_clock::time_point()>;
  // Takes each line the journal makes, without its line end.
  using LineSink = std::function<void(std::string_view line)>;
  explicit Journal(Now now = std::chrono::steady_clock::now) : now_(std::move(now)) {}
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Creates the file, or empties it. A FIFO is written only while someone
  // reads it. Throws Exception, naming the file as shownName and the cause,
  // when it cannot be opened for writing.
  void Open(const std::filesystem::path& path, const AnsiString& shownName);
  bool IsOpen() const { return file_.IsOpen(); }

  // The count of milliseconds and of ticks starts anew.
  void RunBegins();
  void SetTick(std::int64_t tick) { tick_ = tick; }
  // The milliseconds since the run began, as the next line would have them.
  std::int64_t Milliseconds() const;
  std::int64_t Tick() const { return tick_; }

  // Every line made from now on goes to the sink too, whether the journal
  // has a file or not, and after a failed write as before it.
  void OnLine(LineSink sink) { sink_ = std::move(sink); }

  // One line: {"ms":…,"tick":…,"event":"…", then the fields}. Makes nothing
  // while the journal is neither open nor has a sink; writes nothing more
  // after a failed write; the part of a line that failed is taken back from
  // a regular file.
  void Write(std::string_view event, const JsonFields& fields = {});

  // What made the first failed write fail, in UTF-8, as the text files
  // name their failures; empty while none has failed.
  const std::string& Failure() const { return failure_; }

 private:
  void Close();
  void SyncWhenWritten();

  Now now_;
  LineSink sink_;
  JournalFile file_;  // a regular file is synced after each line

  std::mutex syncMutex_;
  std::condition_variable written_;
  bool unsynced_ = false;
  bool idle_ = false;  // the syncing thread waits for a line
  bool closing_ = false;
  std::thread syncer_;
  std::chrono::steady_clock::time_point start_{};
  std::atomic<std::int64_t> tick_{0};  // set on the window's thread, read by lines of the sampler's
  std::string failure_;
};
