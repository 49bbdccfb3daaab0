#pragma once
// The runs as JUnit XML, the form CI systems read, made so that the reports
// of many runs (the shards of a fleet) stay apart when merged: one
// testsuite a run, named "tessarin: <label>" by its label (RunLabel), with
// its parameters, seed and label as properties, its start time, host and
// duration; one testcase a program of its list, named by its command, of
// classname "tessarin.<label>.slot01" (the label with each character but
// ASCII letters, digits, '-' and '_' as '_', since readers split
// classnames on '.'), its lives added up as its time, the peaks of its
// samples as its properties; one result a case: a failure named by its
// first crash, limit passed or hang, else an error named by its first
// failed launch, whose text lists every one with its time and its signal,
// code or figure. A program never launched is skipped. A run whose journal
// ends before its end has a case "работа" of classname "tessarin.<label>"
// in error, naming its last tick and time; each run fewer than
// JournalRecord::expectedRuns, a suite of one case in error. The report's
// lines are system-out.
#include <filesystem>
#include <string>

#include "main/reports/run_record.h"
#include "platform/text/ansi_string.h"

std::string JunitXml(const JournalRecord& record);

// Written with the safe write; throws as the report's file does.
void WriteJunitReport(const JournalRecord& record, const std::filesystem::path& path, const AnsiString& shownName);
