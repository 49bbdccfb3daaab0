#include "main/desktop/terminate_by_image_name.h"

#include <functional>
#include <optional>

#include "platform/text/cp1251.h"

using desktop::Desktop;
using desktop::Handle;
using desktop::ProcessEntry;

namespace {

// The walk of both branches: the first entry is compared and noted, the walk
// goes on all the same, and it ends at the first match after the first
// entry. So the choice is the first match after the first entry, or the
// first entry when only it matches. An entry whose name is not whole in the
// code page matches nothing.
std::optional<std::uint32_t> Walk(Desktop& desk, Handle snapshot,
                                  const std::function<bool(const std::string&)>& rule) {
  auto matches = [&](const ProcessEntry& entry) { return entry.exactName && rule(entry.exeFile); };
  std::optional<std::uint32_t> found;
  ProcessEntry entry;
  if (!desk.ProcessFirst(snapshot, entry)) return found;
  if (matches(entry)) found = entry.processId;
  while (desk.ProcessNext(snapshot, entry)) {
    if (matches(entry)) {
      found = entry.processId;
      break;
    }
  }
  return found;
}

// The text after the last backslash or colon.
std::string FileNamePart(const std::string& name) {
  const auto pos = name.find_last_of("\\:");
  return pos == std::string::npos ? name : name.substr(pos + 1);
}

}  // namespace

void TerminateByImageName(Desktop& desk, const AnsiString& name) {
  const AnsiString upper = AnsiUpperCaseFileName(name);
  const std::uint32_t platform = desk.PlatformId();
  if (platform == desktop::kPlatformWin32NT) {
    TerminateByImageNameNT(desk, upper);
    return;
  }
  if (platform != desktop::kPlatformWin32Windows) return;

  std::optional<std::uint32_t> found;
  const Handle snapshot = desk.CreateProcessSnapshot();
  if (snapshot != 0) {
    found = Walk(desk, snapshot, [&](const std::string& entry) { return FileNamePart(entry) == upper; });
    desk.CloseHandle(snapshot);
  }
  if (!found) return;
  const Handle process = desk.OpenProcess(desktop::kSynchronize | desktop::kProcessTerminate, false, *found);
  if (process != 0) {
    desk.TerminateProcess(process, 0);
    desk.CloseHandle(process);
  }
}

void TerminateByImageNameNT(Desktop& desk, const AnsiString& upperName) {
  const AnsiString wanted = AsciiUpperCase(upperName);
  const Handle snapshot = desk.CreateProcessSnapshot();
  const auto found = Walk(desk, snapshot, [&](const std::string& entry) { return AsciiUpperCase(entry) == wanted; });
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
