#include "platform/errors/exceptions.h"
#include "platform/files/file_stream.h"
#include "platform/files/regular_file.h"
#include "platform/vcl/memo.h"

void TMemo::LoadFromFile(const std::filesystem::path& path, const AnsiString& shownName) {
  // Only a regular file is read; a FIFO or a device of that name cannot be
  // opened, and never holds the window.
  FileRead file = ReadRegularFile(path, kCapacity);
  if (file.tooLarge) throw EOutOfResources("Text exceeds memo capacity");
  if (!file.Read()) throw EFOpenError("Cannot open file " + shownName, file.error);
  SetText(file.bytes);
}

void TMemo::SaveToFile(const std::filesystem::path& path, const AnsiString& shownName) const {
  SaveToFileStream(path, Text(), shownName);
}
