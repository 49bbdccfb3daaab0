#pragma once
// The run as JUnit XML, the form CI systems read: one testsuite a run, with
// its parameters and seed as properties, its start time and duration; one
// testcase a program of its list, named by its command, its lives added up
// as its time, the peaks of its samples as its properties; a failure for
// each crash, with its signal or code, time, tick and last keys, and one of
// type "limit" for each limit passed; an error for each launch that failed;
// the report's lines as system-out. A program never launched is skipped.
#include <filesystem>
#include <string>

#include "main/reports/run_record.h"
#include "platform/text/ansi_string.h"

std::string JunitXml(const JournalRecord& record);

// Written with the safe write; throws as the report's file does.
void WriteJunitReport(const JournalRecord& record, const std::filesystem::path& path, const AnsiString& shownName);
