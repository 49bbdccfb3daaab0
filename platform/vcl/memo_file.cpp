#include <cstdio>
#include <memory>

#include "platform/errors/exceptions.h"
#include "platform/files/regular_file.h"
#include "platform/files/safe_write.h"
#include "platform/vcl/memo.h"

void TMemo::LoadFromFile(const std::filesystem::path& path, const AnsiString& shownName) {
  // Only a regular file is read; a FIFO or a device of that name cannot be
  // opened, and never holds the window.
  const ReadOpening opening = OpenRegularFile(path);
  std::unique_ptr<FILE, int (*)(FILE*)> file(opening.file, std::fclose);
  if (!file) throw EFOpenError("Cannot open file " + shownName);
  AnsiString bytes;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    bytes.append(buffer, n);
    if (bytes.size() > kCapacity) throw EOutOfResources("Text exceeds memo capacity");
  }
  if (std::ferror(file.get())) throw EFOpenError("Cannot open file " + shownName);
  SetText(bytes);
}

void TMemo::SaveToFile(const std::filesystem::path& path, const AnsiString& shownName) const {
  if (auto failure = ReplaceFileContents(path, Text())) {
    if (failure->stage == WriteFailure::Stage::Create) throw EFCreateError("Cannot create file " + shownName);
    throw EWriteError("Stream write error");
  }
}
