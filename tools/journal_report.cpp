// Makes the JUnit XML and the HTML report of a run from its journal, as the
// program makes them, for trying them on any journal:
//   journal_report JOURNAL [--junit FILE] [--html FILE]
// Exit status: 0 when done, 1 when the journal cannot be read, 2 for a bad
// argument, 4 when a report cannot be written.
#include <cstdio>
#include <string>

#include "main/scripting/html_report.h"
#include "main/scripting/junit_report.h"
#include "main/scripting/run_record.h"
#include "platform/errors/exceptions.h"

int main(int argc, char** argv) {
  std::string journal, junit, html;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--junit" || arg == "--html") && i + 1 < argc) {
      (arg == "--junit" ? junit : html) = argv[++i];
    } else if (journal.empty() && !arg.starts_with("--")) {
      journal = arg;
    } else {
      std::fprintf(stderr, "usage: journal_report JOURNAL [--junit FILE] [--html FILE]\n");
      return 2;
    }
  }
  if (journal.empty()) {
    std::fprintf(stderr, "usage: journal_report JOURNAL [--junit FILE] [--html FILE]\n");
    return 2;
  }
  RunRecordBuilder builder;
  std::string why;
  if (!ReadJournalInto(journal, builder, why)) {
    std::fprintf(stderr, "journal_report: %s: %s\n", journal.c_str(), why.c_str());
    return 1;
  }
  const JournalRecord& record = builder.Record();
  if (record.badLines > 0) {
    std::fprintf(stderr, "journal_report: %lld lines are no events\n", static_cast<long long>(record.badLines));
  }
  try {
    if (!junit.empty()) WriteJunitReport(record, junit, junit);
    if (!html.empty()) WriteHtmlReport(record, html, html);
  } catch (const Exception& e) {
    std::fprintf(stderr, "journal_report: %s\n", e.what());
    return 4;
  }
  return 0;
}
