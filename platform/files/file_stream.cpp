#include "platform/files/file_stream.h"

#include "platform/errors/exceptions.h"
#include "platform/files/safe_write.h"

void SaveToFileStream(const std::filesystem::path& path, std::string_view bytes, const AnsiString& shownName) {
  const auto failure = ReplaceFileContents(path, bytes);
  if (!failure) return;
  if (failure->stage == WriteFailure::Stage::Create) throw EFCreateError("Cannot create file " + shownName, failure->error);
  throw EWriteError("Stream write error", failure->error);
}
