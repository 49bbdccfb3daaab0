#pragma once
// A desktop that keeps its own process table and records every call, for
// tests. Launching adds a process, terminating removes it.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/snapshot_store.h"

namespace desktop {

class FakeDesktop : public Desktop {
 public:
  // Every call in order, as one line each: "launch xterm", "pause 3000",
  // "close 101", "end 101", "key 0x41 down", "pointer 4 -4", "snapshot 1",
  // "open 0x1 1001", "exitcode 1001", "terminate 1001 0", "closehandle 1".
  std::vector<std::string> calls;

  // The process table that the next snapshot copies.
  std::vector<ProcessEntry> processes;
  bool snapshotsAvailable = true;
  std::uint32_t platformId = kPlatformWin32NT;
  // Processes that OpenProcess refuses.
  std::set<std::uint32_t> protectedProcesses;
  // Processes that are none of the runs' (another instance's, or started
  // before the first run): the kill passes over them.
  std::set<std::uint32_t> unclaimedProcesses;
  // How many times a run began, and how many times leftovers were ended.
  int runsBegun = 0;
  int leftoversEnded = 0;
  // The identifier that the next launch gives its process; also its result.
  std::uint32_t nextProcessId = 1001;
  // When set, launches fail with this code and start nothing.
  std::uint32_t launchFailure = 0;
  // Files whose launch fails, with the code it fails with.
  std::map<std::string, std::uint32_t> failingFiles;
  // Where keys go, as KeysGoTo tells it.
  KeyTarget keyTarget;
  // The window system's kind and what the desktop cannot do there, as
  // WindowSystem and Limits tell them.
  std::string windowSystem;
  std::string limits;
  // What SamplesOf tells of each launch; a launch not here is not known.
  // Asked from the sampler's thread: set it before the run, or hold
  // samplesMutex while changing it.
  std::map<std::uint32_t, ResourceSample> samples;
  std::mutex samplesMutex;
  // Whether WatchesAnswers says so, and what AnswersOf tells of each
  // launch (a launch not here is not known); asked from the watcher's
  // thread: hold answersMutex while changing answers during a run.
  bool watchesAnswers = false;
  std::map<std::uint32_t, Answers> answers;
  std::mutex answersMutex;
  // Whether each call is recorded; a benchmark switches recording off.
  bool recording = true;
  // The keys and pointer moves given between each HoldInput and the
  // SendHeldInput after it, as their lines in calls; and whether input is
  // held now.
  std::vector<std::vector<std::string>> heldInput;
  bool holding = false;

  std::uint32_t Launch(const std::string& file) override;
  // Not recorded: a question that changes nothing.
  std::uint32_t CheckLaunch(const std::string& file) override;
  void Pause(std::uint32_t milliseconds) override;
  void CloseRequest(std::uint32_t launched) override;
  // Ends the process that the launch started, if it still runs.
  void EndLaunch(std::uint32_t launched) override;
  // Not recorded: counted. Ends every launch whose program still runs.
  void EndLeftovers() override;
  // Not recorded: a question that changes nothing.
  KeyTarget KeysGoTo() override { return keyTarget; }
  std::string WindowSystem() override { return windowSystem; }
  std::string Limits() override { return limits; }
  void KeyEvent(std::uint8_t virtualKey, bool keyUp) override;
  void PointerMove(std::int32_t dx, std::int32_t dy) override;
  // Not recorded in calls: noted in heldInput.
  void HoldInput() override;
  void SendHeldInput() override { holding = false; }
  Handle CreateProcessSnapshot() override;
  bool ProcessFirst(Handle snapshot, ProcessEntry& entry) override;
  bool ProcessNext(Handle snapshot, ProcessEntry& entry) override;
  Handle OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) override;
  bool GetExitCodeProcess(Handle process, std::uint32_t& exitCode) override;
  bool TerminateProcess(Handle process, std::uint32_t exitCode) override;
  bool CloseHandle(Handle handle) override;
  std::uint32_t PlatformId() override;
  // Not recorded: a question that changes nothing.
  std::optional<LaunchFacts> FactsOf(std::uint32_t launched) override;
  // Not recorded: a question, from any thread.
  std::vector<ResourceSample> SamplesOf(const std::vector<std::uint32_t>& launched) override;
  // Not recorded: questions, from any thread.
  bool WatchesAnswers() override { return watchesAnswers; }
  std::vector<Answers> AnswersOf(const std::vector<std::uint32_t>& launched) override;
  // Not recorded either: counted.
  void RunBegins() override { ++runsBegun; }
  // Not recorded: a question.
  bool ClaimedByRun(std::uint32_t processId) override { return unclaimedProcesses.count(processId) == 0; }

  // The program of a launch ends by itself, as a crash or an exit would end
  // it: with a signal, or with an exit code.
  void SimulateExit(std::uint32_t launched, bool signaled, std::int64_t code);

  // Handles still open: snapshots and processes not yet closed.
  std::size_t OpenHandles() const { return snapshots_.Open() + openProcesses_.size(); }
  // The identifiers of the live processes named so.
  std::vector<std::uint32_t> ProcessesNamed(const std::string& name) const;

 private:
  void Record(std::string line);
  void RecordInput(std::string line);
  Handle nextHandle_ = 1;
  SnapshotStore snapshots_;
  std::map<Handle, std::uint32_t> openProcesses_;
  std::map<std::uint32_t, LaunchFacts> launches_;
  void Ended(std::uint32_t processId, bool signaled, std::int64_t code,
             LaunchFacts::KilledBy by = LaunchFacts::KilledBy::None);
};

}  // namespace desktop
