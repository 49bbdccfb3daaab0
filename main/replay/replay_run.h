#pragma once
// A replay as the run the command line asks for: the journal that
// --replay names is read whole (replay_script.h), and so is the list that
// --list names; the run's options are then filled in from the journal (its
// minutes and delay, the start at once and the quit at the end), and its
// list is the one given or, without --list, the journal's own programs,
// held as a list's text that the start reads (the run's list then names
// the journal). All of it before the window exists: a journal or a list
// refused is refused before anything is shown or launched.
//
// A list given to run a journal's programs elsewhere has as many programs
// as the journal's run, and each program's command names the same file as
// the journal's, whatever the folder: only where the programs lie may
// differ. Its image names and keys are the list's.
#include <filesystem>
#include <memory>
#include <optional>

#include "main/replay/replay_choices.h"
#include "main/replay/replay_script.h"
#include "main/scripting/run_options.h"

class ReplayRun {
 public:
  // Throws ReplayRefused, with the reason in UTF-8.
  explicit ReplayRun(RunOptions& options);
  ReplayRun(const ReplayRun&) = delete;
  ReplayRun& operator=(const ReplayRun&) = delete;

  const ReplayScript& Script() const { return script_; }
  TickChoices& Choices() { return *choices_; }
  // The text of the list of the journal's programs; none with --list.
  const std::optional<AnsiString>& ListText() const { return listText_; }

 private:
  ReplayScript script_;
  std::unique_ptr<ReplayChoices> choices_;
  std::optional<AnsiString> listText_;
};
