#include "app/from_journal.h"

#include <cstdio>

#include "main/reports/run_reports.h"
#include "main/session/exit_status.h"
#include "platform/files/file_names.h"
#include "platform/text/program_io.h"

int ReportsFromJournal(const CommandLine& line, const std::string& programName) {
  const auto complain = [&](const std::string& what) { WriteText(stderr, programName + ": " + what + "\n"); };
  const std::string& journal = line.fromJournal;
  RunRecordBuilder builder;
  if (const std::string why = ReadJournalInto(PathFromUtf8(journal), builder); !why.empty()) {
    complain("журнал «" + journal + "» не прочитан: " + why);
    return kExitJournalNotRead;
  }
  // A journal with no run in it is no report of a run: a job given the
  // wrong file is told so, and nothing is written.
  const JournalRecord& record = builder.Record();
  if (record.runs.empty()) {
    const bool nothing = record.badLines == 0 && record.eventsBeforeRun == 0;
    complain("в журнале «" + journal + "» нет ни одной работы: " +
             (nothing ? std::string("он пуст")
                      : "нет события «start»" + (record.badLines > 0 ? ", строк, которые не события: " +
                                                                           std::to_string(record.badLines)
                                                                     : std::string())));
    return kExitJournalNotRead;
  }
  // Lines that are no events are named in the reports; the operator hears
  // of them here too.
  if (record.badLines > 0) {
    complain("в журнале «" + journal + "» строк, которые не события: " + std::to_string(record.badLines) +
             (record.badLineSamples.empty() ? "" : " (" + record.badLineSamples.front() + ")"));
  }
  const auto failures = WriteReports(record, ReportFiles{line.run.junit, line.run.html});
  for (const std::string& failure : failures) complain(failure);
  return failures.empty() ? 0 : kExitNotWritten;
}
