#include "platform/errors/exceptions.h"
#include "platform/files/regular_file.h"
#include "platform/files/safe_write.h"
#include "platform/vcl/memo.h"

void TMemo::LoadFromFile(const std::filesystem::path& path, const AnsiString& shownName) {
  // Only a regular file is read; a FIFO or a device of that name cannot be
  // opened, and never holds the window.
  FileRead file = ReadRegularFile(path, kCapacity);
  if (file.tooLarge) throw EOutOfResources("Text exceeds memo capacity");
  if (!file.Read()) throw EFOpenError("Cannot open file " + shownName);
  SetText(file.bytes);
}

void TMemo::SaveToFile(const std::filesystem::path& path, const AnsiString& shownName) const {
  if (auto failure = ReplaceFileContents(path, Text())) {
    if (failure->stage == WriteFailure::Stage::Create) throw EFCreateError("Cannot create file " + shownName);
    throw EWriteError("Stream write error");
  }
}
