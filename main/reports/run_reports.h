#pragma once
// The JUnit XML and HTML reports a run leaves, made from the very lines its
// journal makes, so that they and the journal never disagree, and written
// with the report's safe write once the run's last events are made.
#include <string>
#include <string_view>
#include <vector>

#include "main/reports/run_record.h"

// The reports asked for, by their files' names in UTF-8; empty: not wanted.
struct ReportFiles {
  std::string junit;
  std::string html;
  bool Any() const { return !junit.empty() || !html.empty(); }
};

// Writes each report asked for, the second even when the first fails. The
// failures, one line each in UTF-8: "отчет JUnit не сохранен: Cannot
// create file x".
std::vector<std::string> WriteReports(const JournalRecord& record, const ReportFiles& files);

// The reports of the runs of one program, fed line by line as its journal
// makes them.
class RunReports {
 public:
  explicit RunReports(ReportFiles files) : files_(std::move(files)) {}

  // One line of the journal, without its line end.
  void AddLine(std::string_view line);
  // Whether lines came since the files were last written.
  bool Pending() const { return pending_; }
  // Writes the files from every line so far; the failures as WriteReports.
  std::vector<std::string> Write();

 private:
  ReportFiles files_;
  RunRecordBuilder builder_;
  bool pending_ = false;
};
