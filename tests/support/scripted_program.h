#pragma once
// The real program run by a test as a script runs it: started in a folder
// of the test's own with its standard error stream kept in a file, watched
// until it ends, sent signals; and what it leaves, its journal and its
// report, read back. It ends with the test, however the test ends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "file_bytes.h"
#include "tied_start.h"

class Program {
 public:
  Program(const std::filesystem::path& exe, const std::vector<std::string>& args, const std::filesystem::path& dir,
          const std::filesystem::path& err) {
    TiedStart start;
    start.argv = {exe.string()};
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    start.dir = dir;
    start.err = err;
    pid_ = StartTied(start);
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }
  void Signal(int number) const {
    if (pid_ > 0 && !exited_) kill(pid_, number);
  }
  // The exit status once the program has ended within the time (128 + the
  // signal that ended it); while it runs, each look at it calls the watcher
  // given.
  std::optional<int> WaitExit(int milliseconds, const std::function<void()>& watch = [] {}) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      watch();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
};

inline std::vector<QJsonObject> ReadJournal(const std::filesystem::path& path) {
  std::vector<QJsonObject> events;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
    EXPECT_TRUE(doc.isObject()) << line;
    events.push_back(doc.object());
  }
  return events;
}

inline std::vector<QJsonObject> Only(const std::vector<QJsonObject>& events, const char* name) {
  std::vector<QJsonObject> out;
  for (const auto& e : events) {
    if (e["event"].toString() == name) out.push_back(e);
  }
  return out;
}

// The exits of programs that crashed: by themselves, or as they closed.
inline std::vector<QJsonObject> Crashes(const std::vector<QJsonObject>& events) {
  std::vector<QJsonObject> out;
  for (const auto& e : Only(events, "exit")) {
    if (e["crash"].toBool()) out.push_back(e);
  }
  return out;
}

// The exits of programs that ended by themselves, before the run touched them.
inline std::vector<QJsonObject> OwnExits(const std::vector<QJsonObject>& events) {
  std::vector<QJsonObject> out;
  for (const auto& e : Only(events, "exit")) {
    if (!e.contains("after")) out.push_back(e);
  }
  return out;
}

// The report's lines, from code page 1251 turned into UTF-8 by iconv.
inline std::vector<std::string> ReportLines(const std::filesystem::path& path) {
  return CrLfLines(CommandOutput("iconv -f CP1251 -t UTF-8 '" + path.string() + "'"));
}

inline std::size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}
