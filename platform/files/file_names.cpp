#include "platform/files/file_names.h"

#include <system_error>

#include "platform/text/cp1251.h"

namespace fs = std::filesystem;

fs::path ResolveFileName(const fs::path& dir, const std::string& name) {
  const fs::path exact = dir / name;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(exact, ec))) return exact;
  const AnsiString wanted = AnsiUpperCaseFileName(name);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (AnsiUpperCaseFileName(it->path().filename().string()) == wanted) return it->path();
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

// A name as the lookup compares it; one with no form in the code page only
// as it is, marked so that it equals no name that has one.
std::string LookupName(const fs::path& name) {
  const std::string utf8 = Utf8OfPath(name);
  const auto ansi = cp1251::FromUtf8Exactly(utf8);
  return ansi ? "=" + AnsiUpperCaseFileName(*ansi) : "~" + utf8;
}

}  // namespace

bool NameOneFile(const fs::path& a, const fs::path& b) {
  const fs::path x = Followed(a), y = Followed(b);
  std::error_code ec;
  if (fs::is_character_file(fs::status(x, ec)) || fs::is_character_file(fs::status(y, ec))) return false;
  if (fs::equivalent(x, y, ec)) return true;
  return SameDirectory(x.parent_path(), y.parent_path()) && LookupName(x.filename()) == LookupName(y.filename());
}

fs::path PathFromUtf8(std::string_view utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8OfPath(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
