#include "platform/desktop/linux/resource_use.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/desktop/linux/process_table.h"

namespace desktop::linux_impl {
namespace {

// How often a session's members are looked for again, and its
// proportional set size read (smaps_rollup walks every mapping): every so
// many rounds. A session counts this many processes at most.
constexpr std::uint64_t kFindEvery = 10, kPssEvery = 30;
constexpr std::size_t kMostMembers = 4096;

// The fields after the name, counted from the state as 3, as proc(5) numbers them.
constexpr int kSessionField = 6, kUserTimeField = 14, kSystemTimeField = 15, kThreadsField = 20, kRssField = 24;

// A small file of /proc read into the buffer given; its length, or -1.
ssize_t ReadSmall(const char* path, char* buffer, std::size_t size) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t n = read(fd, buffer, size);
  close(fd);
  return n;
}

// The kB figure of a line "Name:   1234 kB" of a status-like file.
std::optional<long long> KibOf(std::string_view text, std::string_view name) {
  const auto at = text.find(name);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(at + name.size());
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  long long value = 0;
  if (std::from_chars(rest.data(), rest.data() + rest.size(), value).ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<long long> PssKib(const char* pidDir) {
  char path[64], buffer[2048];
  std::snprintf(path, sizeof path, "/proc/%s/smaps_rollup", pidDir);
  const ssize_t n = ReadSmall(path, buffer, sizeof buffer);
  if (n <= 0) return std::nullopt;
  return KibOf(std::string_view(buffer, static_cast<std::size_t>(n)), "\nPss:");
}

// The size of the fd folder is the count of open descriptors (Linux 6.2
// on); where it says 0, the folder is read.
std::optional<long long> Descriptors(int fdFolder, const char* pidDir) {
  struct stat folder {};
  if (fdFolder < 0 || fstat(fdFolder, &folder) != 0) return std::nullopt;
  if (folder.st_size > 0) return folder.st_size;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%s/fd", pidDir);
  DIR* dir = opendir(path);
  if (!dir) return std::nullopt;
  long long count = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(dir);
  return count;
}

// Adds a figure to a sum; a sum one process cannot tell is not known.
void Add(std::optional<std::int64_t>& sum, std::optional<long long> value, bool first) {
  if (!value) {
    sum.reset();
  } else if (first) {
    sum = *value;
  } else if (sum) {
    *sum += *value;
  }
}

}  // namespace

std::optional<StatUse> ParseStatUse(std::string_view text) {
  const auto close = text.rfind(')');
  if (close == std::string_view::npos || close + 2 >= text.size()) return std::nullopt;
  StatUse use;
  use.state = text[close + 2];
  std::string_view rest = text.substr(close + 3);
  long long user = 0, system = 0;
  for (int field = 4; field <= kRssField; ++field) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc()) return std::nullopt;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    if (field == kSessionField) use.session = static_cast<pid_t>(value);
    if (field == kUserTimeField) user = value;
    if (field == kSystemTimeField) system = value;
    if (field == kThreadsField) use.threads = value;
    if (field == kRssField) use.rssPages = value;
  }
  use.cpuTicks = user + system;
  return use;
}

std::vector<ResourceSample> SessionSampler::Sample(const std::vector<pid_t>& leaders) {
  static const long pageKib = sysconf(_SC_PAGESIZE) / 1024;
  static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  const bool findAgain = round_ % kFindEvery == 0, pssRound = round_ % kPssEvery == 0;
  ++round_;
  std::vector<ResourceSample> samples(leaders.size());
  std::map<pid_t, Session> kept;
  for (std::size_t i = 0; i < leaders.size(); ++i) {
    const pid_t leader = leaders[i];
    if (leader <= 0) continue;
    auto it = sessions_.find(leader);
    const bool fresh = it == sessions_.end();
    Session session = fresh ? Session{} : std::move(it->second);
    if (fresh || findAgain) FindMembers(leader, session);
    ResourceSample& sample = samples[i];
    for (auto member = session.members.begin(); member != session.members.end();) {
      char buffer[1024];
      const ssize_t n = pread(member->second.stat.Get(), buffer, sizeof buffer, 0);
      const auto use = n > 0 ? ParseStatUse(std::string_view(buffer, static_cast<std::size_t>(n))) : std::nullopt;
      if (!use || use->state == 'Z' || use->state == 'X' || use->session != leader) {
        if (member->first == leader) session.leaderGone = true;
        member = session.members.erase(member);
        continue;
      }
      char dir[24];
      std::snprintf(dir, sizeof dir, "%d", static_cast<int>(member->first));
      const bool first = !sample.known;
      sample.known = true;
      ++sample.processes;
      Add(sample.rssKib, use->rssPages * pageKib, first);
      Add(sample.cpuMs, use->cpuTicks * 1000 / ticksPerSecond, first);
      Add(sample.threads, use->threads, first);
      Add(sample.pssKib, pssRound ? PssKib(dir) : std::nullopt, first);
      Add(sample.handles, Descriptors(member->second.fdFolder.Get(), dir), first);
      ++member;
    }
    kept.emplace(leader, std::move(session));
  }
  sessions_ = std::move(kept);
  return samples;
}

// The leader and its descendants in its session, through the children
// files of each one's threads; once the leader is gone, a walk of /proc.
void SessionSampler::FindMembers(pid_t leader, Session& session) {
  std::vector<pid_t> found;
  if (!session.leaderGone) {
    std::vector<pid_t> pending{leader};
    for (std::size_t k = 0; k < pending.size() && k < kMostMembers; ++k) {
      found.push_back(pending[k]);
      char path[64];
      std::snprintf(path, sizeof path, "/proc/%d/task", static_cast<int>(pending[k]));
      DIR* tasks = opendir(path);
      if (!tasks) continue;
      while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        char children[96], buffer[4096];
        std::snprintf(children, sizeof children, "%s/%s/children", path, task->d_name);
        const ssize_t n = ReadSmall(children, buffer, sizeof buffer - 1);
        if (n <= 0) continue;
        buffer[n] = 0;
        for (char* p = buffer; *p;) {
          char* end = nullptr;
          const long child = std::strtol(p, &end, 10);
          if (end == p) break;
          if (child > 0) pending.push_back(static_cast<pid_t>(child));
          p = end;
        }
      }
      closedir(tasks);
    }
  } else {
    found = LiveSessionMembers(leader);
  }
  for (const pid_t pid : found) {
    if (session.members.count(pid) != 0) continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    std::snprintf(path, sizeof path, "/proc/%d/fd", static_cast<int>(pid));
    session.members.emplace(pid, Member{UniqueFd(fd), UniqueFd(open(path, O_PATH | O_DIRECTORY | O_CLOEXEC))});
  }
}

}  // namespace desktop::linux_impl
