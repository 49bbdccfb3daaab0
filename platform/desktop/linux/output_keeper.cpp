#include "platform/desktop/linux/output_keeper.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/desktop/desktop.h"

namespace desktop::linux_impl {
namespace {

constexpr std::size_t kHead = kOutputKept / 2;
constexpr std::size_t kTail = kOutputKept / 2 - 128;  // room for the line between

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

struct OutputKeeper::Kept {
  UniqueFd pipe;
  UniqueFd file;
  std::size_t written = 0;  // of the head
  std::string tail;         // a ring of the last kTail bytes past the head
  std::size_t tailStart = 0;
  std::size_t leftOut = 0;  // bytes past the head that the ring no longer holds
};

std::size_t OutputKeeper::MostKept() { return kOutputKept; }

OutputKeeper::~OutputKeeper() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (thread_.joinable()) {
    wake_.Signal();
    thread_.join();
  }
  for (auto& [fd, kept] : kept_) {
    Read(*kept);
    Finish(*kept);
    delete kept;
  }
}

UniqueFd OutputKeeper::Keep(const std::string& file) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {};
  UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
  fcntl(readEnd.Get(), F_SETFL, O_NONBLOCK);
  UniqueFd out(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!out.Valid()) return {};
  std::lock_guard lock(mutex_);
  if (!thread_.joinable()) {
    if (!wake_.Open()) return {};
    try {
      thread_ = std::thread([this] { Watch(); });
    } catch (const std::system_error&) {
      return {};
    }
  }
  auto* kept = new Kept;
  kept->pipe = std::move(readEnd);
  kept->file = std::move(out);
  kept_[kept->pipe.Get()] = kept;
  wake_.Signal();
  return writeEnd;
}

void OutputKeeper::Watch() {
  std::vector<pollfd> polled;
  for (;;) {
    polled.clear();
    polled.push_back({wake_.Fd(), POLLIN, 0});
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      for (const auto& [fd, kept] : kept_) polled.push_back({fd, POLLIN, 0});
    }
    if (poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) return;
    if (polled[0].revents) wake_.Drain();
    std::lock_guard lock(mutex_);
    for (std::size_t i = 1; i < polled.size(); ++i) {
      if (polled[i].revents == 0) continue;
      const auto it = kept_.find(polled[i].fd);
      if (it == kept_.end()) continue;
      Kept& kept = *it->second;
      Read(kept);
      // The last writer is gone, and all it wrote is read.
      if ((polled[i].revents & (POLLHUP | POLLERR)) && !(polled[i].revents & POLLIN)) {
        Finish(kept);
        delete it->second;
        kept_.erase(it);
      }
    }
  }
}

// What the pipe holds now: the head to the file, the rest to the ring.
void OutputKeeper::Read(Kept& kept) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(kept.pipe.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    std::size_t at = 0, size = static_cast<std::size_t>(n);
    if (kept.written < kHead) {
      const std::size_t head = std::min(size, kHead - kept.written);
      WriteAll(kept.file.Get(), buffer, head);
      kept.written += head;
      at = head;
    }
    for (; at < size; ++at) {
      if (kept.tail.size() < kTail) {
        kept.tail.push_back(buffer[at]);
      } else {
        kept.tail[kept.tailStart] = buffer[at];
        kept.tailStart = (kept.tailStart + 1) % kTail;
        ++kept.leftOut;
      }
    }
  }
}

void OutputKeeper::Finish(Kept& kept) {
  if (kept.tail.empty()) return;
  if (kept.leftOut > 0) {
    const std::string between = "\n[… пропущено байт: " + std::to_string(kept.leftOut) + " …]\n";
    WriteAll(kept.file.Get(), between.data(), between.size());
  }
  WriteAll(kept.file.Get(), kept.tail.data() + kept.tailStart, kept.tail.size() - kept.tailStart);
  WriteAll(kept.file.Get(), kept.tail.data(), kept.tailStart);
  kept.tail.clear();
}

}  // namespace desktop::linux_impl
