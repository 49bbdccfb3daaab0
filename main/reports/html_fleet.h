#pragma once
// The page of a merge of many runs' journals, before each run's own
// section: its totals, a table of the runs (label, seed, verdict, crashes,
// failed launches, duration) that sorts by each column without a script,
// the crashes in buckets by signature with the runs that reproduce each and
// how often, and each program's crash rate across the runs. A run whose
// journal was cut off and each run expected but not read are errors there.
//
// The table is drawn once per order, all of them in the page; radio inputs
// before them, whose labels are the column heads, show one at a time by
// the style alone, so that the page stays without a script and the table
// reads the same in a browser that runs none.
#include <cstddef>
#include <string>

#include "main/reports/run_record.h"

// A crash's signature: its program, its signal or code (and whether it
// came while closing), and this many of its last keys, the one before the
// crash among them. Two keys tell apart what led to it (a menu's key and
// its choice) and still meet again in other seeds; crashes of one program
// and cause are shown together too, whatever their keys.
constexpr std::size_t kSignatureKeys = 2;

// Whether the page of a record is a fleet's: more runs than one, or a
// number of them expected.
bool IsFleet(const JournalRecord& record);

// How a run came out, for its row and its own section's head.
struct RunVerdict {
  enum class Kind { Good, Bad, Error };
  Kind kind = Kind::Good;
  std::string text;  // "без сбоев", "4 сбоя, зависаний: 1", "журнал оборван на такте 1204"
};
RunVerdict VerdictOf(const RunRecord& run);
const char* VerdictClass(RunVerdict::Kind kind);  // "good", "bad", "error"

// The anchor of a run's own section, by its place (1 for the first).
std::string RunAnchor(std::size_t place);

// The page's title for a fleet: "Tessarin: 8 прогонов, список fleet.sps —
// 12 сбоев, ошибок: 1".
std::string FleetTitle(const JournalRecord& record);

// The fleet's part of the page's style.
std::string FleetStyle();

// The fleet's page, a section of class "fleet".
std::string FleetPage(const JournalRecord& record);
