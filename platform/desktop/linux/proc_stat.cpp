#include "platform/desktop/linux/proc_stat.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>

namespace desktop::linux_impl {
namespace {

// The next number after blanks; false when there is none.
template <typename Number>
bool NextNumber(std::string_view& text, Number& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc()) return false;
  value = static_cast<Number>(number);
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// The fields between the session and the start time: the terminal, its
// group, the flags, four fault counts, four times, the priority, the nice
// value, the thread count and the obsolete interval timer.
constexpr int kFieldsBeforeStart = 15;
constexpr int kFlagsField = 2;

}  // namespace

std::optional<ProcStat> ParseProcStat(std::string_view text) {
  const auto open = text.find('(');
  const auto close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  // After the name: a blank, the state, then parent, group and session.
  if (close + 2 >= text.size() || text[close + 1] != ' ') return std::nullopt;
  ProcStat stat;
  stat.name.assign(text.substr(open + 1, close - open - 1));
  stat.state = text[close + 2];
  std::string_view rest = text.substr(close + 3);
  if (!NextNumber(rest, stat.parent) || !NextNumber(rest, stat.group) || !NextNumber(rest, stat.session))
    return std::nullopt;
  long long skipped = 0;
  for (int i = 0; i < kFieldsBeforeStart; ++i) {
    if (!NextNumber(rest, skipped)) return stat;
    if (i == kFlagsField) stat.flags = static_cast<unsigned long long>(skipped);
  }
  if (!NextNumber(rest, stat.startTime)) stat.startTime = 0;
  return stat;
}

std::optional<ProcStat> ReadProcStat(const char* pidDir) {
  char path[300];
  std::snprintf(path, sizeof path, "/proc/%s/stat", pidDir);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // The name is at most 15 bytes (64 for kernel threads): the fields up to
  // the start time fit well within this.
  char buffer[1024];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  if (n <= 0) return std::nullopt;
  return ParseProcStat(std::string_view(buffer, static_cast<std::size_t>(n)));
}

std::optional<ProcStat> ReadProcStat(pid_t pid) {
  char dir[32];
  std::snprintf(dir, sizeof dir, "%d", static_cast<int>(pid));
  return ReadProcStat(dir);
}

}  // namespace desktop::linux_impl
