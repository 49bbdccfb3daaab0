#pragma once
// Starting a process that ends with the test's process however that ends:
// by its own exit, a crash, a SIGKILL, a timeout of ctest. The kernel sends
// the child SIGKILL when the thread that forked it ends (PR_SET_PDEATHSIG),
// so every such child is forked by one thread of the test's process that
// lives as long as the process does: a thread of a test's own may start
// one and end before it. A child whose parent is gone before the signal is
// set ends at once.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

struct TiedStart {
  std::vector<std::string> argv;  // argv[0] without a slash is looked for on PATH
  std::filesystem::path dir;      // where it runs; empty: where the test runs
  std::filesystem::path out;      // its standard output, emptied; empty: the test's own
  std::filesystem::path err;      // its standard error, likewise
  std::vector<int> closed;        // descriptors of the test's that it does not keep
  bool newSession = false;        // it leads a session of its own
  // The user and group it runs as; -1: the test's own.
  uid_t uid = static_cast<uid_t>(-1);
  gid_t gid = static_cast<gid_t>(-1);
  // Its whole environment, "NAME=value" each; empty: the test's own.
  std::vector<std::string> environment;
};

namespace tied_start_detail {

// The one thread that forks the tied children, made when first needed by
// the process that needs it (a process forked from the test makes its
// own), and never ended.
class ForkingThread {
 public:
  static pid_t Run(std::function<pid_t()> job) {
    static std::mutex made;
    static ForkingThread* thread = nullptr;
    ForkingThread* current;
    {
      std::lock_guard lock(made);
      if (!thread || thread->owner_ != getpid()) thread = new ForkingThread;  // the old one was another process's
      current = thread;
    }
    std::packaged_task<pid_t()> task(std::move(job));
    std::future<pid_t> result = task.get_future();
    {
      std::lock_guard lock(current->mutex_);
      current->tasks_.push_back(std::move(task));
    }
    current->wake_.notify_one();
    return result.get();
  }

 private:
  ForkingThread() : owner_(getpid()) {
    std::thread([this] { Serve(); }).detach();
  }
  void Serve() {
    for (;;) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return !tasks_.empty(); });
      std::packaged_task<pid_t()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
    }
  }

  const pid_t owner_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<pid_t()>> tasks_;
};

// The file a program's name leads to, as execvp would find it.
inline std::string Found(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return name;
}

// The child's failure, told through the pipe; then it ends.
[[noreturn]] inline void Fail(int told) {
  const int error = errno;
  [[maybe_unused]] const ssize_t n = write(told, &error, sizeof error);
  _exit(127);
}

// Opens a file in place of one of the child's standard streams.
inline void Redirect(int told, const char* path, int to) {
  if (!path) return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || dup2(fd, to) < 0) Fail(told);
  if (fd != to) close(fd);
}

// In the child, between fork and exec: system calls only, on what the
// parent made ready.
[[noreturn]] inline void BecomeChild(pid_t parent, int told, const char* program, char* const* argv,
                                     char* const* envp, const char* dir, const char* out, const char* err,
                                     const std::vector<int>& closed, bool newSession, uid_t uid, gid_t gid) {
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) Fail(told);
  if (getppid() != parent) _exit(127);  // the test ended before the signal was set
  if (newSession && setsid() < 0) Fail(told);
  for (const int fd : closed) close(fd);
  if (dir && chdir(dir) != 0) Fail(told);
  Redirect(told, out, 1);
  Redirect(told, err, 2);
  if (gid != static_cast<gid_t>(-1) && (setgroups(0, nullptr) != 0 || setgid(gid) != 0)) Fail(told);
  if (uid != static_cast<uid_t>(-1) && setuid(uid) != 0) Fail(told);
  execve(program, argv, envp);
  Fail(told);
}

}  // namespace tied_start_detail

// The child's process number; -1, with errno set, when it could not be
// started (a program that cannot be run, a folder that is not there).
inline pid_t StartTied(const TiedStart& start) {
  if (start.argv.empty()) {
    errno = EINVAL;
    return -1;
  }
  const std::string program = tied_start_detail::Found(start.argv[0]);
  std::vector<char*> argv;
  for (const auto& a : start.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : start.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* const* environment = start.environment.empty() ? environ : envp.data();
  const std::string dir = start.dir.string(), out = start.out.string(), err = start.err.string();
  const auto orNull = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
  int error = 0;
  const pid_t pid = tied_start_detail::ForkingThread::Run([&]() -> pid_t {
    int told[2];
    if (pipe2(told, O_CLOEXEC) != 0) {
      error = errno;
      return -1;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
      close(told[0]);
      tied_start_detail::BecomeChild(parent, told[1], program.c_str(), argv.data(), environment, orNull(dir),
                                     orNull(out), orNull(err), start.closed, start.newSession, start.uid, start.gid);
    }
    close(told[1]);
    if (child < 0) {
      error = errno;
      close(told[0]);
      return -1;
    }
    // The pipe closes on the exec; before it, a failure comes through it.
    ssize_t n;
    while ((n = read(told[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(told[0]);
    if (n > 0) {
      waitpid(child, nullptr, 0);
      return -1;
    }
    return child;
  });
  if (pid < 0) errno = error;
  return pid;
}

// Asks a tied child to end (SIGTERM), waits five seconds for it, then kills
// it; reaped either way, and the number cleared. Nothing for none.
inline void EndTied(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int waited = 0; waited < 5000; waited += 20) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    usleep(20000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}
