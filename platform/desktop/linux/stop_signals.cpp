// The signals, through a pipe: the handler only writes the signal's number
// to it, and a thread of its own reads it there and does the rest.
#include "platform/desktop/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/desktop/linux/unique_fd.h"

namespace desktop {
namespace {

constexpr int kCaught[] = {SIGTERM, SIGINT, SIGHUP};
// No signal has the number 0, so the byte the destructor writes cannot be taken for one from
// OnSignal.
constexpr unsigned char kQuit = 0;  // tells the thread to end

int g_writeEnd = -1;  // the handler's end of the pipe

void OnSignal(int number) {
  // write may change errno, and the handler can land between a failed call and the code that reads
  // its errno.
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t n = write(g_writeEnd, &byte, 1);
  errno = saved;
}

const char* NameOf(int number) {
  switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "?";
  }
}

class PipedStopSignals : public StopSignals {
 public:
  PipedStopSignals(Received received, Received again)
      : received_(std::move(received)), again_(std::move(again)) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    readEnd_.Reset(ends[0]);
    writeEnd_.Reset(ends[1]);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);  // a handler never waits
    // The handler gets no pointer to this object and finds the pipe through this global, so it is
    // set before sigaction installs OnSignal.
    g_writeEnd = ends[1];
    thread_ = std::thread([this] { Watch(); });

    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kCount; ++i) sigaction(kCaught[i], &action, &previous_[i]);
    // This holds for the whole process: writing to a pipe or socket that has no reader fails with
    // EPIPE instead of ending the program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe_);
  }

  ~PipedStopSignals() override {
    // After a failed pipe2 the constructor returned before it started the thread or changed a
    // handler, so there is nothing to put back.
    if (!thread_.joinable()) return;
    // The old handlers go back first, then the quit byte queues behind the signals already in the
    // pipe, and Watch reads those before it ends.
    for (int i = 0; i < kCount; ++i) sigaction(kCaught[i], &previous_[i], nullptr);
    sigaction(SIGPIPE, &previousPipe_, nullptr);
    const unsigned char quit = kQuit;
    [[maybe_unused]] const ssize_t n = write(writeEnd_.Get(), &quit, 1);
    thread_.join();
    g_writeEnd = -1;
  }

  PipedStopSignals(const PipedStopSignals&) = delete;
  PipedStopSignals& operator=(const PipedStopSignals&) = delete;

 private:
  static constexpr int kCount = static_cast<int>(std::size(kCaught));

  void Watch() {
    bool told = false;
    for (;;) {
      unsigned char byte = kQuit;
      const ssize_t n = read(readEnd_.Get(), &byte, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || byte == kQuit) return;
      if (told) {
        // A second request: the program is not waited for.
        if (again_) again_(StopSignal{byte, NameOf(byte)});
        // Ends the process without atexit handlers or static destructors. The status follows the
        // shell's custom: SIGINT is 2, giving 130, and SIGTERM is 15, giving 143.
        _exit(128 + byte);
      }
      told = true;
      received_(StopSignal{byte, NameOf(byte)});
    }
  }

  Received received_;
  Received again_;
  linux_impl::UniqueFd readEnd_, writeEnd_;
  struct sigaction previous_[kCount] {};
  struct sigaction previousPipe_ {};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<StopSignals> CatchStopSignals(StopSignals::Received received, StopSignals::Received again) {
  return std::make_unique<PipedStopSignals>(std::move(received), std::move(again));
}

}  // namespace desktop
