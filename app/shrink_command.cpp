/*
 * Shortens a failed run's journal by replaying candidates in child processes of this same
 * executable. The journal is first read and checked, then the command line is turned into the
 * children's arguments and the search's bounds, and last the result becomes files, a line on
 * stderr and an exit status. A stage that fails returns at once, so the files of --to, --junit and
 * --html are written only after a reproduction.
 */
#include "app/shrink_command.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "main/replay/replay_run.h"
#include "main/session/exit_status.h"
#include "main/shrink/candidate.h"
#include "main/shrink/child_replayer.h"
#include "main/shrink/failed_life.h"
#include "main/shrink/shrink_search.h"
#include "platform/files/executable_path.h"
#include "platform/files/file_names.h"
#include "platform/files/safe_write.h"
#include "platform/text/program_io.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

// Binary mode keeps the bytes as they are on Windows too. A file that cannot be opened gives an
// empty string, not an error.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The shrink's work folder, which goes when the shrink does.
class WorkFolder {
 public:
  // The process id and the clock's count keep the folders of shrinks running side by side apart. A
  // folder that cannot be created throws.
  WorkFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("tessarin-shrink-" + std::to_string(getpid()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    std::filesystem::create_directories(path_);
  }
  ~WorkFolder() {
    // The overload with an error code does not throw for a file that will not go, which in a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

int ShrinkJournal(const CommandLine& line, const std::string& programName) {
  const auto complain = [&](const std::string& what) { WriteText(stderr, programName + ": " + what + "\n"); };
  const ShrinkOptions& options = line.shrink;
  FailedLife life;
  try {
    life = ReadFailedLife(PathFromUtf8(options.journal), options.journal, options.failure);
    // The journal as a replay reads it, with the list given, if any: what a
    // replay would refuse is refused here, before anything is launched.
    RunOptions probe;
    probe.replay = options.journal;
    probe.list = line.run.list;
    // Built only for the checks its constructor makes, which refuse by throwing ReplayRefused; the
    // object itself is not used.
    const ReplayRun replay(probe);
  } catch (const ShrinkRefused& refused) {
    complain(std::string(refused.what()) + "; повторять нечего");
    return kExitBadCommandLine;
  } catch (const ReplayRefused& refused) {
    complain(std::string(refused.what()) + "; повторять нечего");
    return kExitBadCommandLine;
  }

  // Opened before the search, so that a name that cannot be written ends the shrink before a
  // replay is spent on it.
  std::ofstream searchJournal;
  if (!line.run.journal.empty()) {
    searchJournal.open(PathFromUtf8(line.run.journal), std::ios::binary | std::ios::trunc);
    if (!searchJournal) {
      complain("журнал поиска «" + line.run.journal + "» не открыт");
      return kExitNotWritten;
    }
  }
  // Each step is flushed as it is written, so the journal can be followed during the search and
  // keeps its lines if the program is killed. Without --journal the steps are dropped.
  const SearchLog log = [&searchJournal](const std::string& text) {
    if (searchJournal.is_open()) searchJournal << text << "\n" << std::flush;
  };

  WorkFolder work;
  ChildReplays replays;
  replays.program = ExecutablePath();
  replays.work = work.Path();
  // This assigns the whole list, so it has to come before the push_backs below, which add to it.
  if (!line.run.list.empty()) replays.passedOn = {"--list", line.run.list};
  if (line.run.speed) {
    replays.speed = *line.run.speed;
    replays.passedOn.push_back("--speed");
    replays.passedOn.push_back(line.run.speedText);
  }
  if (!line.display.empty()) {
    replays.passedOn.push_back("-display");
    replays.passedOn.push_back(line.display);
  }
  replays.slot = life.slot;
  replays.kind = life.kind;
  // The time limit goes to the children only when the failure sought is a hang; for other kinds it
  // is 0.
  replays.hangAfterMs = life.kind.what == FailureKind::What::Hang ? life.hangAfterMs : 0;
  ShrinkSettings settings;
  settings.reproduce = options.reproduce;
  settings.tries = options.tries;
  settings.budget = std::chrono::minutes(options.minutes);
  settings.maxReplays = options.maxReplays;

  // The clock is passed as a function; a steady one keeps a change of the system's time from
  // stretching or cutting the budget.
  const ShrinkResult result = ShrinkLife(life, settings, ChildReplayer(replays), std::chrono::steady_clock::now, log);
  const std::string failure = "сбой №" + std::to_string(life.failureNumber) + " (программа " +
                              std::to_string(life.slot) + ", " + FailureText(life.kind) + ")";
  if (!result.reproduced) {
    std::string why = failure + " не воспроизводится: при повторе его жизни он пришел в " +
                      std::to_string(result.failedTries) + " из " + std::to_string(result.wholeTries) +
                      " повторов, а нужно " + std::to_string(options.reproduce) + " из " +
                      std::to_string(options.tries) + ": сбой нестабилен, это тоже находка";
    if (!result.stoppedBy.empty()) {
      // Any bound other than "minutes" is reported as --shrink-replays.
      why += "; поиск остановлен пределом " +
             std::string(result.stoppedBy == "minutes" ? "--shrink-minutes" : "--shrink-replays");
    }
    complain(why);
    return kExitCrash;
  }

  int status = 0;
  // A failed write does not stop the later ones, and their success does not clear the status: if
  // --to fails and --junit is written, the exit is still kExitNotWritten.
  const auto save = [&](const std::string& name, const std::string& bytes) {
    if (const auto failed = ReplaceFileContents(PathFromUtf8(name), bytes)) {
      complain("файл «" + name + "» не записан: " + failed->error.message());
      status = kExitNotWritten;
    }
  };
  save(options.to, result.bestJournal.text);
  // The reports are copied from the folder kept for the best result, not made anew here.
  if (!line.run.junit.empty()) save(line.run.junit, FileText(std::filesystem::path(result.bestKept) / "junit.xml"));
  if (!line.run.html.empty()) save(line.run.html, FileText(std::filesystem::path(result.bestKept) / "report.html"));
  WriteText(stderr, "сбой воспроизводится " + std::to_string(result.bestJournal.keys) + " клавишами из " +
                        std::to_string(life.Keys()) + ": " + CandidateKeys(life, result.best.steps) + "\n");
  return status;
}
