// The signals that ask the program to end, caught in a process of the
// test's own: the first is handed on, on a thread of its own, and the
// process lives on to stop; a second ends it at once with 128 + its
// number; a write to a pipe whose reader is gone fails instead of killing
// it; and once the catcher is gone, a signal ends the process as ever.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/desktop/stop_signals.h"
#include "wait_for.h"

namespace {

// What the child process tells the test through a pipe, one byte each.
constexpr char kCaught = 'C';     // it catches the signals now
constexpr char kPipeFailed = 'P'; // its write to a pipe without reader failed with EPIPE
constexpr char kLetGo = 'L';      // it let the signals go

void Tell(int fd, char byte) { [[maybe_unused]] const ssize_t n = write(fd, &byte, 1); }

struct Child {
  pid_t pid = -1;
  int said = -1;  // the child's bytes
};

// A child that catches the signals, writes the number of each one handed on
// and, when asked to, lets them go again after the first.
Child StartCatcher(bool letGoAfterFirst) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // It ends with the test, also with one that ends before it kills it.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    close(pipeEnds[0]);
    const int tell = pipeEnds[1];
    std::atomic<int> first{0};
    auto catcher = desktop::CatchStopSignals([&](const desktop::StopSignal& s) {
      Tell(tell, static_cast<char>(s.number));
      first = s.number;
    });
    int orphan[2];
    if (pipe(orphan) == 0) {
      close(orphan[0]);
      if (write(orphan[1], "x", 1) < 0 && errno == EPIPE) Tell(tell, kPipeFailed);
    }
    Tell(tell, kCaught);
    for (;;) {
      if (letGoAfterFirst && first != 0) {
        catcher.reset();
        Tell(tell, kLetGo);
        letGoAfterFirst = false;
      }
      usleep(10000);
    }
  }
  close(pipeEnds[1]);
  fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  return Child{pid, pipeEnds[0]};
}

std::string Said(const Child& child) {
  std::string bytes;
  char buffer[16];
  for (ssize_t n; (n = read(child.said, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  return bytes;
}

// How the child ended: its exit status, or 1000 + the signal that killed it.
std::optional<int> Ended(pid_t pid, int milliseconds) {
  std::optional<int> how;
  WaitFor(
      [&] {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        how = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        return true;
      },
      milliseconds);
  return how;
}

struct SecondSignalCase {
  const char* name;
  int first, second;
};

TEST(StopSignals, TheFirstIsHandedOnAndASecondEndsTheProcessAtOnceWithItsStatus) {
  const SecondSignalCase cases[] = {
      {"SIGTERM twice", SIGTERM, SIGTERM},
      {"SIGINT, then SIGTERM", SIGINT, SIGTERM},
      {"SIGHUP, then SIGINT", SIGHUP, SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Child child = StartCatcher(false);
    ASSERT_GT(child.pid, 0);
    std::string said;
    ASSERT_TRUE(WaitFor([&] { return (said += Said(child)).find(kCaught) != std::string::npos; }));
    EXPECT_NE(said.find(kPipeFailed), std::string::npos) << "a write to a pipe without reader fails, with SIGPIPE ignored";

    kill(child.pid, c.first);
    ASSERT_TRUE(WaitFor([&] { return (said += Said(child)).find(static_cast<char>(c.first)) != std::string::npos; }))
        << "handed on";
    EXPECT_FALSE(Ended(child.pid, 300)) << "the process lives on to stop";
    kill(child.pid, c.second);
    EXPECT_EQ(Ended(child.pid, 5000), 128 + c.second);
    EXPECT_EQ(said.find(static_cast<char>(c.second), said.find(static_cast<char>(c.first)) + 1), std::string::npos)
        << "the second is not handed on";
    close(child.said);
  }
}

TEST(StopSignals, OnceTheyAreLetGoASignalEndsTheProcessAsEver) {
  const Child child = StartCatcher(true);
  ASSERT_GT(child.pid, 0);
  std::string said;
  ASSERT_TRUE(WaitFor([&] { return (said += Said(child)).find(kCaught) != std::string::npos; }));
  kill(child.pid, SIGHUP);
  ASSERT_TRUE(WaitFor([&] { return (said += Said(child)).find(kLetGo) != std::string::npos; }));
  kill(child.pid, SIGTERM);
  EXPECT_EQ(Ended(child.pid, 5000), 1000 + SIGTERM) << "killed by the signal itself";
  close(child.said);
}

}  // namespace
