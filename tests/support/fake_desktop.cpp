#include "fake_desktop.h"

#include <algorithm>
#include <cstdio>

namespace desktop {

void FakeDesktop::Record(std::string line) {
  if (recording) calls.push_back(std::move(line));
}

std::uint32_t FakeDesktop::Launch(const std::string& file) {
  Record("launch " + file);
  if (const std::uint32_t found = CheckLaunch(file); found <= kLaunchFailureLimit) return found;
  const std::uint32_t id = nextProcessId++;
  std::string name = file.substr(file.find_last_of("/\\") + 1);
  processes.push_back({id, name.substr(0, ProcessEntry::kMaxName - 1)});
  launches_[id] = LaunchFacts{id};
  return id;
}

std::uint32_t FakeDesktop::CheckLaunch(const std::string& file) {
  if (launchFailure != 0) return launchFailure;
  const auto failing = failingFiles.find(file);
  return failing == failingFiles.end() ? kLaunchFailureLimit + 1 : failing->second;
}

void FakeDesktop::Pause(std::uint32_t milliseconds) { Record("pause " + std::to_string(milliseconds)); }

void FakeDesktop::CloseRequest(std::uint32_t launched) {
  Record("close " + std::to_string(launched));
  if (auto it = launches_.find(launched); it != launches_.end()) {
    it->second.stoppedByRun = true;
    it->second.closeAsked = true;
  }
}

void FakeDesktop::EndLaunch(std::uint32_t launched) {
  Record("end " + std::to_string(launched));
  if (launched <= kLaunchFailureLimit) return;
  if (auto it = launches_.find(launched); it != launches_.end()) it->second.stoppedByRun = true;
  if (std::any_of(processes.begin(), processes.end(), [&](const ProcessEntry& p) { return p.processId == launched; }))
    Ended(launched, true, 9, LaunchFacts::KilledBy::Launch);
}

void FakeDesktop::EndLeftovers() {
  ++leftoversEnded;
  for (auto& [launched, facts] : launches_) {
    const bool alive = std::any_of(processes.begin(), processes.end(),
                                   [&](const ProcessEntry& p) { return p.processId == launched; });
    if (alive) {
      facts.stoppedByRun = true;
      Ended(launched, true, 9, LaunchFacts::KilledBy::Launch);
    }
  }
}

std::vector<ResourceSample> FakeDesktop::SamplesOf(const std::vector<std::uint32_t>& launched) {
  std::lock_guard lock(samplesMutex);
  std::vector<ResourceSample> out;
  for (const std::uint32_t launch : launched) {
    const auto it = samples.find(launch);
    out.push_back(it == samples.end() ? ResourceSample{} : it->second);
  }
  return out;
}

std::vector<Answers> FakeDesktop::AnswersOf(const std::vector<std::uint32_t>& launched) {
  std::lock_guard lock(answersMutex);
  std::vector<Answers> out;
  for (const std::uint32_t launch : launched) {
    const auto it = answers.find(launch);
    out.push_back(it == answers.end() ? Answers{} : it->second);
  }
  return out;
}

std::optional<LaunchFacts> FakeDesktop::FactsOf(std::uint32_t launched) {
  auto it = launches_.find(launched);
  if (it == launches_.end()) return std::nullopt;
  return it->second;
}

void FakeDesktop::SimulateExit(std::uint32_t launched, bool signaled, std::int64_t code) { Ended(launched, signaled, code); }

// The process is gone; a launched program's facts keep how it ended.
void FakeDesktop::Ended(std::uint32_t processId, bool signaled, std::int64_t code, LaunchFacts::KilledBy by) {
  std::erase_if(processes, [&](const ProcessEntry& p) { return p.processId == processId; });
  if (auto it = launches_.find(processId); it != launches_.end() && !it->second.ended) {
    it->second.ended = true;
    it->second.signaled = signaled;
    it->second.code = code;
    it->second.killedBy = by;
    it->second.killKnown = true;
  }
}

void FakeDesktop::KeyEvent(std::uint8_t virtualKey, bool keyUp) {
  if (!recording) return;
  char line[32];
  std::snprintf(line, sizeof line, "key 0x%02X %s", virtualKey, keyUp ? "up" : "down");
  RecordInput(line);
}

void FakeDesktop::PointerMove(std::int32_t dx, std::int32_t dy) {
  RecordInput("pointer " + std::to_string(dx) + " " + std::to_string(dy));
}

void FakeDesktop::HoldInput() {
  if (!recording) return;
  holding = true;
  heldInput.emplace_back();
}

void FakeDesktop::RecordInput(std::string line) {
  if (holding) heldInput.back().push_back(line);
  Record(std::move(line));
}

Handle FakeDesktop::CreateProcessSnapshot() {
  if (!snapshotsAvailable) {
    Record("snapshot 0");
    return 0;
  }
  const Handle handle = snapshots_.Add(processes, nextHandle_);
  Record("snapshot " + std::to_string(handle));
  return handle;
}

bool FakeDesktop::ProcessFirst(Handle snapshot, ProcessEntry& entry) { return snapshots_.First(snapshot, entry); }

bool FakeDesktop::ProcessNext(Handle snapshot, ProcessEntry& entry) { return snapshots_.Next(snapshot, entry); }

Handle FakeDesktop::OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) {
  char line[64];
  std::snprintf(line, sizeof line, "open 0x%X%s %u", access, inherit ? " inherit" : "", processId);
  Record(line);
  const bool alive = std::any_of(processes.begin(), processes.end(),
                                 [&](const ProcessEntry& p) { return p.processId == processId; });
  if (!alive || protectedProcesses.count(processId) != 0) return 0;
  const Handle handle = nextHandle_++;
  openProcesses_[handle] = processId;
  return handle;
}

bool FakeDesktop::GetExitCodeProcess(Handle process, std::uint32_t& exitCode) {
  auto it = openProcesses_.find(process);
  Record("exitcode " + (it == openProcesses_.end() ? std::string("none") : std::to_string(it->second)));
  if (it == openProcesses_.end()) return false;
  exitCode = 259;  // still active
  return true;
}

bool FakeDesktop::TerminateProcess(Handle process, std::uint32_t exitCode) {
  auto it = openProcesses_.find(process);
  Record("terminate " + (it == openProcesses_.end() ? std::string("none") : std::to_string(it->second)) + " " +
         std::to_string(exitCode));
  if (it == openProcesses_.end()) return false;
  Ended(it->second, true, 9, LaunchFacts::KilledBy::Name);
  return true;
}

bool FakeDesktop::CloseHandle(Handle handle) {
  Record("closehandle " + std::to_string(handle));
  const bool snapshot = snapshots_.Close(handle);
  return openProcesses_.erase(handle) > 0 || snapshot;
}

std::uint32_t FakeDesktop::PlatformId() { return platformId; }

std::vector<std::uint32_t> FakeDesktop::ProcessesNamed(const std::string& name) const {
  std::vector<std::uint32_t> ids;
  for (const auto& p : processes) {
    if (p.exeFile == name) ids.push_back(p.processId);
  }
  return ids;
}

}  // namespace desktop
