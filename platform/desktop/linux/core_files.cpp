#include "platform/desktop/linux/core_files.h"

#include <fnmatch.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace desktop::linux_impl {
namespace {

std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// A text that fnmatch takes for itself alone.
std::string Literal(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The pattern's name for the program, as an fnmatch pattern: what is known
// is put in, what is not (the time, the signal, the dumping mode) matches
// anything.
std::string NameToMatch(const CrashedProgram& program, const CorePattern& core) {
  std::string out;
  bool pid = false;
  const std::string& p = core.pattern;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '%' || i + 1 == p.size()) {
      out += Literal(std::string(1, p[i]));
      continue;
    }
    const char field = p[++i];
    switch (field) {
      case '%': out += "%"; break;
      case 'p':
      case 'P':
        out += std::to_string(program.pid);
        pid = true;
        break;
      case 'u': out += std::to_string(program.uid); break;
      case 'e': out += Literal(program.name); break;
      case 'E': {
        std::string path = program.executable;
        for (char& c : path) c = c == '/' ? '!' : c;
        out += Literal(path);
        break;
      }
      case 'h': {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        out += Literal(host);
        break;
      }
      default: out += "*"; break;
    }
  }
  if (core.usesPid && !pid) out += "." + std::to_string(program.pid);
  return out;
}

// systemd-coredump's name: core.COMM.UID.BOOT.PID.TIME, compressed or not.
std::filesystem::path InStore(const CrashedProgram& program, const std::filesystem::path& store) {
  std::error_code error;
  const std::string tail = "." + std::to_string(program.uid) + ".";
  const std::string pid = "." + std::to_string(program.pid) + ".";
  for (std::filesystem::directory_iterator it(store, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("core.") && name.find(tail) != std::string::npos && name.find(pid) != std::string::npos) {
      return it->path();
    }
  }
  return {};
}

}  // namespace

CorePattern SystemCorePattern() {
  return CorePattern{FirstLine("/proc/sys/kernel/core_pattern"), FirstLine("/proc/sys/kernel/core_uses_pid") == "1"};
}

std::filesystem::path CoreFileOf(const CrashedProgram& program, const CorePattern& pattern,
                                 const std::filesystem::path& store) {
  if (pattern.pattern.empty()) return {};
  if (pattern.pattern.front() == '|') {
    if (pattern.pattern.find("systemd-coredump") == std::string::npos) return {};
    return InStore(program, store);
  }
  const std::filesystem::path named = NameToMatch(program, pattern);
  const std::filesystem::path whole = named.is_absolute() ? named : program.directory / named;
  std::error_code error;
  const std::filesystem::path folder = whole.parent_path();
  const std::string match = whole.filename().string();
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (fnmatch(match.c_str(), it->path().filename().c_str(), 0) == 0 && it->is_regular_file(error)) {
      return it->path();
    }
  }
  return {};
}

}  // namespace desktop::linux_impl
