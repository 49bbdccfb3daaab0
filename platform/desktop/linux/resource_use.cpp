#include "platform/desktop/linux/resource_use.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <string>

#include "platform/desktop/linux/process_table.h"

namespace desktop::linux_impl {
namespace {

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

std::optional<long long> Descriptors(const char* pidDir) {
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

std::vector<ResourceSample> SampleSessions(const std::vector<pid_t>& sessions) {
  std::vector<ResourceSample> samples(sessions.size());
  std::map<pid_t, std::size_t> bySession;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    if (sessions[i] > 0) bySession.emplace(sessions[i], i);
  }
  if (bySession.empty()) return samples;
  static const long pageKib = sysconf(_SC_PAGESIZE) / 1024;
  static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  ForEachProcessNumber([&](pid_t, const char* dir) {
    char path[64], buffer[1024];
    std::snprintf(path, sizeof path, "/proc/%s/stat", dir);
    const ssize_t n = ReadSmall(path, buffer, sizeof buffer);
    if (n <= 0) return;
    const auto use = ParseStatUse(std::string_view(buffer, static_cast<std::size_t>(n)));
    if (!use || use->state == 'Z' || use->state == 'X') return;
    const auto it = bySession.find(use->session);
    if (it == bySession.end()) return;
    ResourceSample& sample = samples[it->second];
    const bool first = !sample.known;
    sample.known = true;
    ++sample.processes;
    Add(sample.rssKib, use->rssPages * pageKib, first);
    Add(sample.cpuMs, use->cpuTicks * 1000 / ticksPerSecond, first);
    Add(sample.threads, use->threads, first);
    Add(sample.pssKib, PssKib(dir), first);
    Add(sample.handles, Descriptors(dir), first);
  });
  return samples;
}

}  // namespace desktop::linux_impl
