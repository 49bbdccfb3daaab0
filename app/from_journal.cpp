#include "app/from_journal.h"

#include <cstdio>

#include "main/reports/run_reports.h"
#include "main/session/exit_status.h"
#include "platform/files/file_names.h"
#include "platform/text/program_io.h"

namespace {

// Why a journal holds no run: it is empty, or holds other events or lines
// that are none.
std::string NoRunText(const std::string& journal, std::int64_t badLines, std::int64_t eventsBeforeRun) {
  const bool nothing = badLines == 0 && eventsBeforeRun == 0;
  return "в журнале «" + journal + "» нет ни одной работы: " +
         (nothing ? std::string("он пуст")
                  : "нет события «start»" +
                        (badLines > 0 ? ", строк, которые не события: " + std::to_string(badLines) : std::string()));
}

}  // namespace

int ReportsFromJournal(const CommandLine& line, const std::string& programName) {
  const auto complain = [&](const std::string& what) { WriteText(stderr, programName + ": " + what + "\n"); };
  // Each journal is read on its own into the one record, in the order
  // given: a run cut off at a journal's end stays cut off. Where there are
  // many, the lines that are no events are named by their journal too.
  const bool many = line.fromJournals.size() > 1;
  RunRecordBuilder builder;
  const JournalRecord& record = builder.Record();
  for (const std::string& journal : line.fromJournals) {
    const std::size_t runsBefore = record.runs.size();
    const std::int64_t badBefore = record.badLines, eventsBefore = record.eventsBeforeRun;
    const std::size_t samplesBefore = record.badLineSamples.size();
    if (const std::string why = ReadJournalInto(PathFromUtf8(journal), builder, many ? journal : "");
        !why.empty()) {
      complain("журнал «" + journal + "» не прочитан: " + why);
      return kExitJournalNotRead;
    }
    const std::int64_t badLines = record.badLines - badBefore;
    // A journal of no run among many is told of and passed over (--expect-runs
    // counts it missing); a journal of no run alone is no report of a run:
    // a job given the wrong file is told so below, and nothing is written.
    if (record.runs.size() == runsBefore && many) {
      complain(NoRunText(journal, badLines, record.eventsBeforeRun - eventsBefore));
      continue;
    }
    if (record.runs.size() == runsBefore) continue;
    // Lines that are no events are named in the reports; the operator hears
    // of them here too.
    if (badLines > 0) {
      complain("в журнале «" + journal + "» строк, которые не события: " + std::to_string(badLines) +
               (record.badLineSamples.size() > samplesBefore ? " (" + record.badLineSamples[samplesBefore] + ")"
                                                             : ""));
    }
  }
  if (record.runs.empty()) {
    if (!many) complain(NoRunText(line.fromJournals.front(), record.badLines, record.eventsBeforeRun));
    return kExitJournalNotRead;
  }
  builder.ExpectRuns(line.expectRuns);
  const auto failures = WriteReports(record, ReportFiles{line.run.junit, line.run.html});
  for (const std::string& failure : failures) complain(failure);
  return failures.empty() ? 0 : kExitNotWritten;
}
