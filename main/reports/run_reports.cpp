#include "main/reports/run_reports.h"

#include "main/reports/html_report.h"
#include "main/reports/junit_report.h"
#include "platform/errors/exceptions.h"
#include "platform/files/file_names.h"
#include "platform/text/cp1251.h"

namespace {

using Writer = void (*)(const JournalRecord&, const std::filesystem::path&, const AnsiString&);

// One report written; its failure, or nothing.
std::string Written(Writer write, const char* kind, const JournalRecord& record, const std::string& name) {
  try {
    write(record, PathFromUtf8(name), cp1251::FromUtf8(name));
    return {};
  } catch (const Exception& e) {
    return std::string("отчет ") + kind + " не сохранен: " + cp1251::ToUtf8(e.Message());
  }
}

}  // namespace

std::vector<std::string> WriteReports(const JournalRecord& record, const ReportFiles& files) {
  std::vector<std::string> failures;
  if (!files.junit.empty()) failures.push_back(Written(WriteJunitReport, "JUnit", record, files.junit));
  if (!files.html.empty()) failures.push_back(Written(WriteHtmlReport, "HTML", record, files.html));
  std::erase(failures, std::string());
  return failures;
}

void RunReports::AddLine(std::string_view line) {
  builder_.AddLine(line);
  pending_ = true;
}

std::vector<std::string> RunReports::Write() {
  pending_ = false;
  return WriteReports(builder_.Record(), files_);
}
