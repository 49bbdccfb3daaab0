#pragma once
// A journal read as the script of a replay: the run's programs from its
// start, and by tick what the run did in it: the stops (each slot's close
// request), the launches with the pause after each, the keys pressed or
// withheld and the pointer's steps, up to the tick of the run's end (its
// end or its stop). The script is read whole before anything is replayed,
// and a journal that cannot be replayed is refused as a whole, with the
// number of the first line that cannot be used:
//  - a line that is no event (a line cut short among them);
//  - an event the replay uses with a field missing or out of its range (a
//    launch of a slot the run has not, a key beyond 255);
//  - a used event whose tick comes before the tick of the one before it;
//  - a used event before the run's start;
//  - a journal with no start (no run), and one whose run has no end or
//    stop (a journal cut short).
// Events the replay does not use (report lines, samples, exits, pictures
// and the like) are passed over, and so is everything after the run's end.
// With one slot chosen, only that slot's lives are kept: its launches,
// pauses and stops, the keys its windows took, and the pointer's steps
// while it lived. Texts are in UTF-8 but the programs' commands, in code
// page 1251 as the list holds them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/run/tick_choices.h"
#include "platform/text/ansi_string.h"

// A journal the replay refuses, with the line that says why, in UTF-8:
// «журнал «J», строка 12: …».
class ReplayRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ReplayTick {
  std::vector<int> stops;                  // the slots whose life ends, in order
  std::vector<int> launches;               // the slots launched, in order
  std::map<int, std::uint32_t> pausesMs;   // the pause after each slot's launch
  std::vector<KeyChoice> keys;             // in order
  std::vector<PointerStep> pointerSteps;   // in order
};

struct ReplayProgram {
  AnsiString command;  // as the journal's start names it
  AnsiString image;    // the name its kills went by, else its command's file name
};

struct ReplayScript {
  std::vector<ReplayProgram> programs;  // slot 1 first
  std::optional<AnsiString> minutes;    // the run's minutes field; none: empty
  int delaySeconds = 0;
  std::uint32_t seed = 0;
  std::int64_t lastTick = 0;            // the tick the run ended at
  std::optional<int> onlySlot;          // the slot kept alone, when one was chosen
  std::map<std::int64_t, ReplayTick> ticks;  // only the ticks where something is done
  std::map<int, std::vector<std::int64_t>> stopTicks;  // by slot, in order

  const ReplayTick* At(std::int64_t tick) const;
  // The first tick after the one given at which the slot's life ends; none
  // when it lives to the run's end.
  std::optional<std::int64_t> NextStop(int slot, std::int64_t after) const;
};

// The file a command names: what follows its last slash or backslash.
AnsiString CommandFileName(const AnsiString& command);

// Reads the journal at the path, named so in messages; throws
// ReplayRefused, or with the reason when it cannot be read.
ReplayScript ReadReplayScript(const std::filesystem::path& path, const std::string& shown,
                              std::optional<int> onlySlot = std::nullopt);
// The same, from the journal's bytes.
ReplayScript ReplayScriptOfText(std::string_view bytes, const std::string& shown,
                                std::optional<int> onlySlot = std::nullopt);
