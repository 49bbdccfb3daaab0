#pragma once
// The run as one self-contained HTML page for a person: its parameters,
// seed and totals, the timeline, a table of the crashes, one of the limits
// passed, a table of the programs (launches, crashes, keys sent, mean life,
// and where the run sampled, the peaks of memory, handles and GDI objects
// and the growth of the first two), the launches that failed and the
// report's lines. Its style is inline, it has no script and
// asks the network for nothing; it reads at 1280 pixels and prints on one
// landscape page for a run of up to an hour. A page of many runs (a merge
// of their journals) starts with the fleet's page (html_fleet.h), and each
// run's section is folded away under its label and verdict; a run whose
// journal was cut off is an error in its section, on a page of one run too.
#include <filesystem>
#include <string>

#include "main/reports/run_record.h"
#include "platform/text/ansi_string.h"

std::string HtmlReport(const JournalRecord& record);

// Written with the safe write; throws as the report's file does.
void WriteHtmlReport(const JournalRecord& record, const std::filesystem::path& path, const AnsiString& shownName);
