#include "platform/desktop/linux/launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/errors/io_codes.h"
#include "platform/errors/system_error.h"

namespace desktop::linux_impl {
namespace {

// The failure codes of the "open" verb: the system's codes that the shell
// shares (io_codes.h), and the shell's own.
constexpr std::uint32_t kOutOfResources = 0;
constexpr std::uint32_t kNoAssociation = 31;
constexpr auto kPathNotFound = static_cast<std::uint32_t>(io_code::kPathNotFound);

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The executable that a name without a slash stands for, searched on PATH.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

// The shell reports a file or path not found, access denied, too little
// memory and no program it can start by the system's codes, and every
// other failure as out of resources.
std::uint32_t CodeOf(const std::error_code& error) {
  switch (const int code = io_code::FromErrno(error.value())) {
    case io_code::kFileNotFound:
    case io_code::kPathNotFound:
    case io_code::kAccessDenied:
    case io_code::kNotEnoughMemory:
    case io_code::kBadFormat: return static_cast<std::uint32_t>(code);
    default: return kOutOfResources;
  }
}

// A URL: a scheme of two or more letters, digits, "+", "-" or ".", led by a
// letter, then a colon. One letter before the colon is a drive, no scheme.
bool IsUrl(const std::string& name) {
  const auto colon = name.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(name[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = name[i];
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// Starts the program detached.
Opened Spawn(const std::string& program, const std::vector<std::string>& args, char* const* environment,
             int output) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  for (int fd = 0; fd <= 2; ++fd) {
    if (fd > 0 && output >= 0) {
      posix_spawn_file_actions_adddup2(&actions, output, fd);
    } else {
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);

  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int err = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (err != 0) return Opened{0, CodeOf(ErrnoError(err))};
  return Opened{pid, 0};
}

// A URL or a document goes to the desktop's default handler.
OpeningPlan HandlerFor(const std::string& name) {
  const std::string opener = FindOnPath("xdg-open");
  if (opener.empty()) return OpeningPlan{{}, {}, kNoAssociation};
  // A name that starts with a dash is never taken for an option.
  return OpeningPlan{opener, {"xdg-open", name.front() == '-' ? "./" + name : name}};
}

}  // namespace

OpeningPlan PlanOpening(const std::string& file) {
  if (file.empty()) return OpeningPlan{{}, {}, kLaunchFileNotFound};
  if (file.find('/') == std::string::npos) {
    // The working directory first, then PATH, as the Windows shell looks.
    if (IsExecutableFile(file)) return OpeningPlan{"./" + file, {file}};
    const std::string found = FindOnPath(file);
    if (!found.empty()) return OpeningPlan{found, {file}};
  } else if (IsExecutableFile(file)) {
    return OpeningPlan{file, {file}};
  }
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) {
    const std::error_code error = LastErrnoError();
    if (IsUrl(file)) return HandlerFor(file);
    // A missing directory is a path not found, as the Windows shell says.
    const auto slash = file.find_last_of('/');
    struct stat dir {};
    if (error.value() == ENOENT && slash != std::string::npos && slash > 0 &&
        stat(file.substr(0, slash).c_str(), &dir) != 0)
      return OpeningPlan{{}, {}, kPathNotFound};
    return OpeningPlan{{}, {}, CodeOf(error)};
  }
  return HandlerFor(file);
}

Opened OpenFile(const std::string& file, char* const* environment, int output) {
  const OpeningPlan plan = PlanOpening(file);
  if (plan.program.empty()) return Opened{0, plan.failure};
  return Spawn(plan.program, plan.arguments, environment, output);
}

}  // namespace desktop::linux_impl
