#include "app/supplied_files.h"

#include <QCoreApplication>

#include "platform/files/file_names.h"

std::filesystem::path SuppliedFilesDir() {
  // The way from the executable's folder to the supplied files' folder, as
  // the installation lays them out (bin/ and share/tessarin/ by default).
  const std::filesystem::path executableDir = PathFromUtf8(QCoreApplication::applicationDirPath().toStdString());
  const std::filesystem::path dir = (executableDir / TESSARIN_SUPPLIED_FILES).lexically_normal();
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
}
