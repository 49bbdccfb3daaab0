#include "platform/desktop/linux/own_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/desktop/linux/pidfd.h"
#include "platform/desktop/linux/proc_stat.h"
#include "platform/desktop/linux/unique_fd.h"
#include "platform/errors/system_error.h"

namespace desktop::linux_impl {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCookieName = "MIT-MAGIC-COOKIE-1";
constexpr std::size_t kCookieBytes = 16;
constexpr std::uint16_t kFamilyWild = 65535;
// How long the server may take to end on SIGTERM before it is killed.
constexpr int kEndPatienceMs = 5000;

std::string Failure(int error) {
  return ErrnoError(error).message() + " (" + std::to_string(error) + ")";
}

// Waits until the process of the descriptor has ended, at most the time
// given; whether it has.
bool Ended(int pidfd, int milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd ended{pidfd, POLLIN, 0};
    const int n = poll(&ended, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// SIGTERM, so that it takes its socket and lock file with it, then SIGKILL
// to one that does not end in time.
void EndServer(int pidfd) {
  pidfd_send_signal(pidfd, SIGTERM, nullptr, 0);
  if (!Ended(pidfd, kEndPatienceMs)) {
    pidfd_send_signal(pidfd, SIGKILL, nullptr, 0);
    Ended(pidfd, kEndPatienceMs);
  }
}

std::string LastLineOf(const fs::path& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

class OwnXServer : public OwnDisplay {
 public:
  OwnXServer(pid_t pid, unsigned long long startTime, std::string name, std::string folder)
      : pid_(pid), startTime_(startTime), name_(std::move(name)), folder_(std::move(folder)) {}
  ~OwnXServer() override {
    const UniqueFd server(pidfd_open(pid_, 0));
    if (server.Valid()) EndServer(server.Get());
    waitpid(pid_, nullptr, 0);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  const std::string& Name() const override { return name_; }

  std::function<void()> EndFromElsewhere() const override {
    return [pid = pid_, startTime = startTime_, folder = folder_] {
      // The number is the server's while its start time is.
      const UniqueFd server(pidfd_open(pid, 0));
      const auto stat = ReadProcStat(pid);
      if (server.Valid() && stat && stat->startTime == startTime && IsLive(*stat)) EndServer(server.Get());
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    };
  }

 private:
  pid_t pid_;
  unsigned long long startTime_;
  std::string name_;
  std::string folder_;
};

// A folder only this user may enter, for the cookie and the server's log.
std::string PrivateFolder(std::string& problem) {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / "tessarin-xvfb-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    problem = "нет дисплея: --xvfb: каталог для ключа X-сервера не создать в " + base.string() + ": " + Failure(errno);
    return {};
  }
  return pattern;
}

bool WriteCookie(const fs::path& file, std::string& problem) {
  std::string cookie(kCookieBytes, '\0');
  if (getrandom(cookie.data(), cookie.size(), 0) != static_cast<ssize_t>(cookie.size())) {
    problem = "нет дисплея: --xvfb: ключ X-сервера не получить: " + Failure(errno);
    return false;
  }
  const UniqueFd out(open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  const std::string entry = AuthorityEntry(cookie);
  if (!out.Valid() || write(out.Get(), entry.data(), entry.size()) != static_cast<ssize_t>(entry.size())) {
    problem = "нет дисплея: --xvfb: ключ X-сервера не записать в " + file.string() + ": " + Failure(errno);
    return false;
  }
  return true;
}

// The number the server writes on its descriptor, a line; empty when it
// ends or the time runs out first.
std::string NumberSaid(int in, int milliseconds, bool& timedOut) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::string number;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      return {};
    }
    pollfd readable{in, POLLIN, 0};
    const int n = poll(&readable, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) continue;
    char c = 0;
    const ssize_t got = read(in, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return {};
    if (c == '\n') return number;
    number += c;
  }
}

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string AuthorityEntry(const std::string& cookie) {
  std::string entry;
  const auto counted = [&](std::string_view bytes) {
    entry += static_cast<char>((bytes.size() >> 8) & 0xff);
    entry += static_cast<char>(bytes.size() & 0xff);
    entry += bytes;
  };
  entry += static_cast<char>(kFamilyWild >> 8);
  entry += static_cast<char>(kFamilyWild & 0xff);
  counted("");  // any address
  counted("");  // any display
  counted(kCookieName);
  counted(cookie);
  return entry;
}

XServerStart RealXServerStart() {
  XServerStart how;
  how.start = [](const std::vector<std::string>& argv, int kept, const std::string& log, int& error) -> pid_t {
    int failed[2];
    if (pipe2(failed, O_CLOEXEC) != 0) {
      error = errno;
      return -1;
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
      error = errno;
      close(failed[0]);
      close(failed[1]);
      return -1;
    }
    if (child == 0) {
      setsid();
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(127);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (int s : {SIGPIPE, SIGINT, SIGHUP, SIGTERM}) signal(s, SIG_DFL);
      const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
      const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      dup2(null, 0);
      dup2(null, 1);
      dup2(err >= 0 ? err : null, 2);
      close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
      fcntl(kept, F_SETFD, 0);
      execvp(args[0], args.data());
      const int why = errno;
      [[maybe_unused]] const ssize_t n = write(failed[1], &why, sizeof why);
      _exit(127);
    }
    close(failed[1]);
    int why = 0;
    ssize_t n;
    do {
      n = read(failed[0], &why, sizeof why);
    } while (n < 0 && errno == EINTR);
    close(failed[0]);
    if (n == static_cast<ssize_t>(sizeof why)) {
      waitpid(child, nullptr, 0);
      error = why;
      return -1;
    }
    return child;
  };
  return how;
}

OwnDisplayOpening StartOwnXServer(const XServerStart& how) {
  OwnDisplayOpening opening;
  const std::string folder = PrivateFolder(opening.problem);
  if (folder.empty()) return opening;
  const auto fail = [&](std::string problem) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    opening.problem = std::move(problem);
    return std::move(opening);
  };
  const fs::path authority = fs::path(folder) / kAuthorityFile;
  const fs::path log = fs::path(folder) / kServerLog;
  if (!WriteCookie(authority, opening.problem)) return fail(opening.problem);
  int said[2];
  if (pipe2(said, O_CLOEXEC) != 0) return fail("нет дисплея: --xvfb: " + Failure(errno));
  UniqueFd in(said[0]);
  UniqueFd out(said[1]);
  const std::vector<std::string> argv = {how.program, "-displayfd", std::to_string(out.Get()), "-screen", "0",
                                         how.screen,  "-nolisten",  "tcp", "-auth", authority.string(), "-noreset"};
  int error = 0;
  const pid_t pid = how.start(argv, out.Get(), log.string(), error);
  out.Reset();
  if (pid < 0) return fail("нет дисплея: --xvfb: " + how.program + " не запустить: " + Failure(error));
  const auto stat = ReadProcStat(pid);
  bool timedOut = false;
  const std::string number = NumberSaid(in.Get(), how.numberWaitMs, timedOut);
  if (!AllDigits(number)) {
    {
      const UniqueFd server(pidfd_open(pid, 0));
      if (server.Valid()) EndServer(server.Get());
      waitpid(pid, nullptr, 0);
    }
    const std::string lastWord = LastLineOf(log);
    std::string problem = "нет дисплея: --xvfb: " + how.program;
    if (timedOut) {
      problem += " не назвал номер дисплея за " + std::to_string(how.numberWaitMs / 1000) + " с";
    } else if (number.empty()) {
      problem += " завершился, не назвав номер дисплея";
    } else {
      problem += " назвал не номер дисплея, а «" + number + "»";
    }
    if (!lastWord.empty()) problem += " (" + lastWord + ")";
    return fail(problem);
  }
  opening.display = std::make_unique<OwnXServer>(pid, stat ? stat->startTime : 0, ":" + number, folder);
  setenv("DISPLAY", opening.display->Name().c_str(), 1);
  setenv("XAUTHORITY", authority.c_str(), 1);
  return opening;
}

}  // namespace desktop::linux_impl

namespace desktop {

OwnDisplayOpening StartOwnDisplay() { return linux_impl::StartOwnXServer(linux_impl::RealXServerStart()); }

}  // namespace desktop
