#include "platform/files/file_names.h"

#include <sys/stat.h>

#include <system_error>

#include "platform/files/file_calls.h"
#include "platform/text/cp1251.h"
#ifdef _WIN32
#include "platform/text/windows_text.h"
#endif

namespace fs = std::filesystem;

namespace {

// A name as the lookup compares it; one with no form in the code page only
// as it is, marked so that it equals no name that has one.
std::string LookupName(const fs::path& name) {
  const std::string utf8 = Utf8OfPath(name);
  const auto ansi = cp1251::FromUtf8Exactly(utf8);
  return ansi ? "=" + AnsiUpperCaseFileName(*ansi) : "~" + utf8;
}

}  // namespace

fs::path ResolveFileName(const fs::path& dir, const std::string& name) {
  const fs::path exact = dir / PathFromUtf8(cp1251::ToUtf8(name));
  std::error_code ec;
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  const std::string wanted = "=" + AnsiUpperCaseFileName(name);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (LookupName(it->path().filename()) == wanted) return it->path();
  }
  return exact;
}

bool IsFile(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool FileExists(const fs::path& dir, const std::string& name) { return IsFile(ResolveFileName(dir, name)); }

namespace {

// Where a name leads: its symbolic links followed, the last one too when
// what it names is not there yet, and the directories on the way as they
// really are.
fs::path Followed(const fs::path& name) {
  std::error_code ec;
  fs::path path = fs::absolute(name, ec);
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  const fs::path real = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : real;
}

bool SameDirectory(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return ec ? a == b : same;
}

// A character device, as the system tells one (file_calls.h): /dev/null,
// NUL and CON on Windows.
bool IsCharacterDevice(const fs::path& name) {
  struct stat st {};
  return Files().Stat(name, st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

bool NameOneFile(const fs::path& a, const fs::path& b) {
  if (IsCharacterDevice(a) || IsCharacterDevice(b)) return false;
  const fs::path x = Followed(a), y = Followed(b);
  std::error_code ec;
  if (fs::equivalent(x, y, ec)) return true;
  return SameDirectory(x.parent_path(), y.parent_path()) && LookupName(x.filename()) == LookupName(y.filename());
}

#ifdef _WIN32

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(windows_text::Wide(utf8)); }

std::string Utf8OfPath(const fs::path& path) { return windows_text::Narrow(path.native()); }

#else

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(std::string(utf8)); }

std::string Utf8OfPath(const fs::path& path) { return path.native(); }

#endif
