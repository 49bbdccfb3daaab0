#include "main/reports/report_file.h"

#include "platform/errors/exceptions.h"
#include "platform/files/safe_write.h"

void WriteReportFile(const std::filesystem::path& path, std::string_view bytes, const AnsiString& shownName) {
  if (auto failure = ReplaceFileContents(path, bytes)) {
    if (failure->stage == WriteFailure::Stage::Create) throw EFCreateError("Cannot create file " + shownName);
    throw EWriteError("Stream write error");
  }
}
