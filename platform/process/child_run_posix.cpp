#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/process/child_run.h"

extern char** environ;

namespace {

// The child's end, once it has ended within the time; -1 while it runs.
int WaitUpTo(pid_t pid, std::chrono::steady_clock::time_point until) {
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (ended < 0 && errno != EINTR) return 0;
    if (std::chrono::steady_clock::now() >= until) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

ChildEnd RunChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& output, std::chrono::milliseconds limit) {
  ChildEnd end;
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    end.why = std::strerror(failed);
    return end;
  }
  end.started = true;
  int status = WaitUpTo(pid, std::chrono::steady_clock::now() + limit);
  if (status < 0) {
    end.timedOut = true;
    kill(pid, SIGTERM);
    status = WaitUpTo(pid, std::chrono::steady_clock::now() + std::chrono::seconds(10));
    if (status < 0) {
      kill(pid, SIGKILL);
      status = WaitUpTo(pid, std::chrono::steady_clock::time_point::max());
    }
  }
  end.status = status;
  return end;
}
