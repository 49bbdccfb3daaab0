#include "main/scripting/journal.h"

#include "platform/errors/exceptions.h"
#include "platform/text/cp1251.h"

namespace {

// How long the syncing thread lets lines gather after a sync: the disk is
// synced once a second at most, whatever the rate of lines.
constexpr auto kSyncGap = std::chrono::seconds(1);

// A failure's message, as the text files give theirs.
AnsiString FailureText(const std::error_code& error) { return EInOutError(error).Message(); }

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
  file_.Close();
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
    file_.SyncData();
    lock.lock();
    if (last) return;
    written_.wait_for(lock, kSyncGap, [this] { return closing_; });
  }
}

void Journal::Open(const std::filesystem::path& path, const AnsiString& shownName) {
  Close();
  if (const std::error_code error = file_.Open(path)) {
    throw Exception("Не удается открыть журнал «"_ansi + shownName + "»: "_ansi + FailureText(error), error);
  }
  if (file_.IsRegular()) syncer_ = std::thread([this] { SyncWhenWritten(); });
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
  const bool toFile = file_.IsOpen() && failure_.empty();
  if (!toFile && !sink_) return;
  const auto ms = Milliseconds();
  std::string line = "{\"ms\":" + std::to_string(ms) + ",\"tick\":" + std::to_string(tick_) +
                     ",\"event\":" + JsonString(event) + fields.Body() + "}\n";
  if (sink_) sink_(std::string_view(line).substr(0, line.size() - 1));
  if (!toFile) return;
  if (const std::error_code error = file_.Append(line)) {
    failure_ = cp1251::ToUtf8(FailureText(error));
    return;
  }
  if (!file_.IsRegular()) return;
  bool wake = false;
  {
    std::lock_guard lock(syncMutex_);
    unsynced_ = true;
    wake = idle_;
  }
  if (wake) written_.notify_one();
}
