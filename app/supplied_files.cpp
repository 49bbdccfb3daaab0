#include "app/supplied_files.h"

#include "platform/files/executable_path.h"

std::filesystem::path SuppliedFilesDir() {
  // The way from the executable's folder to the supplied files' folder, as
  // the installation lays them out (bin/ and share/tessarin/ on Linux, one
  // folder on Windows).
  const std::filesystem::path executableDir = ExecutablePath().parent_path();
  if (executableDir.empty()) return {};
  const std::filesystem::path dir = (executableDir / TESSARIN_SUPPLIED_FILES).lexically_normal();
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
}
