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

fs::path PathFromUtf8(std::string_view utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8OfPath(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
