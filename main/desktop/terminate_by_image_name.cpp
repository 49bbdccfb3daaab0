#include "main/desktop/terminate_by_image_name.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/text/cp1251.h"

using desktop::Desktop;
using desktop::Handle;
using desktop::ProcessEntry;

namespace {

// The program of a launch while it runs; 0 for none.
std::uint32_t LaunchedProcess(Desktop& desk, std::uint32_t launched) {
  if (launched <= desktop::kLaunchFailureLimit) return 0;
  const auto facts = desk.FactsOf(launched);
  return facts && !facts->ended ? facts->processId : 0;
}

// The walk of both branches, over the runs' processes only: the first one is
// compared and noted, the walk goes on all the same, and it ends at the
// first match after the first one. So the choice is the first match after
// the first process, or the first process when only it matches. An entry
// whose name is not whole in the code page matches nothing. The launch's
// own program, met anywhere in the snapshot with a matching name, is
// chosen instead.
//
// Whose a process is, is asked of matching entries only, and of the ones
// before the first such match only when it is needed to know whether that
// match is the first of the runs' processes.
std::optional<std::uint32_t> Walk(Desktop& desk, Handle snapshot, const std::function<bool(const std::string&)>& rule,
                                  std::uint32_t own) {
  auto matches = [&](const ProcessEntry& entry) { return entry.exactName && rule(entry.exeFile); };
  std::optional<std::uint32_t> found;
  bool chosen = false;         // the walk's choice is made
  std::vector<std::uint32_t> before;  // the entries before the first match, not yet asked about
  ProcessEntry entry;
  for (bool more = desk.ProcessFirst(snapshot, entry); more; more = desk.ProcessNext(snapshot, entry)) {
    if (own != 0 && entry.processId == own) {
      if (matches(entry)) return own;
      own = 0;
    }
    if (chosen) {
      if (own == 0) break;
      continue;
    }
    if (!matches(entry)) {
      if (!found) before.push_back(entry.processId);
      continue;
    }
    if (!desk.ClaimedByRun(entry.processId)) continue;
    if (found) {
      found = entry.processId;
      chosen = true;
      continue;
    }
    found = entry.processId;
    chosen = std::any_of(before.begin(), before.end(), [&](std::uint32_t id) { return desk.ClaimedByRun(id); });
    before.clear();
  }
  return found;
}

// The text after the last backslash or colon.
std::string FileNamePart(const std::string& name) {
  const auto pos = name.find_last_of("\\:");
  return pos == std::string::npos ? name : name.substr(pos + 1);
}

}  // namespace

void TerminateByImageName(Desktop& desk, const AnsiString& name, std::uint32_t launched) {
  const AnsiString upper = AnsiUpperCaseFileName(name);
  const std::uint32_t platform = desk.PlatformId();
  if (platform == desktop::kPlatformWin32NT) {
    TerminateByImageNameNT(desk, upper, launched);
    return;
  }
  if (platform != desktop::kPlatformWin32Windows) return;

  std::optional<std::uint32_t> found;
  const Handle snapshot = desk.CreateProcessSnapshot();
  if (snapshot != 0) {
    found = Walk(desk, snapshot, [&](const std::string& entry) { return FileNamePart(entry) == upper; },
                 LaunchedProcess(desk, launched));
    desk.CloseHandle(snapshot);
  }
  if (!found) return;
  const Handle process = desk.OpenProcess(desktop::kSynchronize | desktop::kProcessTerminate, false, *found);
  if (process != 0) {
    desk.TerminateProcess(process, 0);
    desk.CloseHandle(process);
  }
}

void TerminateByImageNameNT(Desktop& desk, const AnsiString& upperName, std::uint32_t launched) {
  const AnsiString wanted = AsciiUpperCase(upperName);
  const std::uint32_t own = LaunchedProcess(desk, launched);
  const Handle snapshot = desk.CreateProcessSnapshot();
  const auto found =
      Walk(desk, snapshot, [&](const std::string& entry) { return AsciiUpperCase(entry) == wanted; }, own);
  desk.CloseHandle(snapshot);
  if (!found) return;
  const Handle process = desk.OpenProcess(desktop::kProcessTerminate, false, *found);
  // With the terminate right alone the exit code may not be readable; the
  // process then ends with code 0.
  std::uint32_t exitCode = 0;
  desk.GetExitCodeProcess(process, exitCode);
  desk.TerminateProcess(process, exitCode);
  desk.CloseHandle(process);
}
