// The guardian on Linux: a child forked before the program starts any
// thread, in a session of its own so that a kill of the program's process
// group leaves it to do its work. It waits for the end of a pipe whose
// other end only the program holds: the program closes it as it goes, or
// the system does when the program dies, however it dies. Then it ends
// every process of this user that bears the mark of one of the program's
// desktops, does the last work it was given (the end of the program's own
// X server), and ends itself.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/desktop/linux/instance_mark.h"
#include "platform/desktop/linux/marked_processes.h"
#include "platform/desktop/linux/pidfd.h"
#include "platform/desktop/linux/unique_fd.h"

namespace desktop {
namespace {

// How long the program waits, as it ends, for the guardian to end what is
// left; a guardian that takes longer goes on alone.
constexpr int kPatienceMs = 5000;

[[noreturn]] void GuardUntilTheProgramGoes(int programEnd, const std::string& markPrefix,
                                           const std::function<void()>& last) {
  setsid();
  // The terminal's signals are the program's to act on; the guardian ends
  // only after it.
  signal(SIGINT, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  // Nothing of the program's is held: a reader of its output sees the end
  // of it when the program ends, not when the guardian does.
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
  if (programEnd > 3) close_range(3, static_cast<unsigned>(programEnd - 1), 0);
  close_range(static_cast<unsigned>(programEnd + 1), ~0U, 0);
  for (char byte = 0;;) {
    const ssize_t n = read(programEnd, &byte, 1);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  linux_impl::EndMarkedProcesses([&](std::string_view mark, std::optional<std::string_view>) {
    return mark.starts_with(markPrefix);
  });
  if (last) last();
  _exit(0);
}

class ForkedGuardian : public Guardian {
 public:
  ForkedGuardian(pid_t child, int ourEnd) : child_(child), ourEnd_(ourEnd) {}
  ~ForkedGuardian() override {
    ourEnd_.Reset();
    const linux_impl::UniqueFd child(pidfd_open(child_, 0));
    if (child.Valid()) {
      pollfd ended{child.Get(), POLLIN, 0};
      while (poll(&ended, 1, kPatienceMs) < 0 && errno == EINTR) {
      }
    }
    waitpid(child_, nullptr, WNOHANG);
  }
  ForkedGuardian(const ForkedGuardian&) = delete;
  ForkedGuardian& operator=(const ForkedGuardian&) = delete;

 private:
  pid_t child_;
  linux_impl::UniqueFd ourEnd_;
};

}  // namespace

std::unique_ptr<Guardian> StartGuardian(std::function<void()> last) {
  const std::string markPrefix = linux_impl::MarkPrefixOfThisProcess();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return nullptr;
  }
  if (child == 0) {
    close(ends[1]);
    GuardUntilTheProgramGoes(ends[0], markPrefix, last);
  }
  close(ends[0]);
  return std::make_unique<ForkedGuardian>(child, ends[1]);
}

}  // namespace desktop
