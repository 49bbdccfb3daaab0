#include "main/reports/report_file.h"

#include "platform/files/file_stream.h"

void WriteReportFile(const std::filesystem::path& path, std::string_view bytes, const AnsiString& shownName) {
  SaveToFileStream(path, bytes, shownName);
}
