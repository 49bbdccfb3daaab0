// What a launch's programs use, on Windows: the launched process and every
// process descended from it, as one Toolhelp snapshot shows them (a child
// counts only when it was created after its parent, so that a parent's
// number given out again adopts nobody). The memory calls of psapi, the
// process's times (the memory call is looked up by name: kernel32 has it
// from Windows 7 on, psapi.dll before), its handle count and its GDI and USER objects; a figure
// the system does not give is not known. Wine 8 gives the working set and
// the times, but its GetProcessHandleCount always says 0 and its
// GetGuiResources fails with ERROR_CALL_NOT_IMPLEMENTED: those are not
// known there, never 0.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <map>
#include <vector>

#include "platform/desktop/windows/windows_desktop.h"

namespace desktop {
namespace {

struct Entry {
  DWORD parent = 0;
  DWORD threads = 0;
};

std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Adds a figure to a sum; a sum that one process cannot tell is not known.
void Add(std::optional<std::int64_t>& sum, std::optional<std::int64_t> value, bool first) {
  if (!value) {
    sum.reset();
  } else if (first) {
    sum = *value;
  } else if (sum) {
    *sum += *value;
  }
}

using MemoryInfoFn = BOOL(WINAPI*)(HANDLE, PROCESS_MEMORY_COUNTERS*, DWORD);

MemoryInfoFn MemoryInfo() {
  static const MemoryInfoFn function = [] {
    void* found = nullptr;
    if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
      found = reinterpret_cast<void*>(GetProcAddress(kernel, "K32GetProcessMemoryInfo"));
    }
    if (!found) {
      if (HMODULE psapi = LoadLibraryW(L"psapi.dll")) {
        found = reinterpret_cast<void*>(GetProcAddress(psapi, "GetProcessMemoryInfo"));
      }
    }
    return reinterpret_cast<MemoryInfoFn>(found);
  }();
  return function;
}

std::optional<std::int64_t> GuiObjects(HANDLE process, DWORD kind) {
  SetLastError(0);
  const DWORD count = GetGuiResources(process, kind);
  if (count == 0 && GetLastError() != 0) return std::nullopt;
  return count;
}

// One process's figures added to the sample; its creation time, 0 when it
// could not be opened.
std::uint64_t AddProcess(ResourceSample& sample, DWORD id, const Entry& entry, std::uint64_t createdAfter) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
  if (!process) return 0;
  FILETIME created{}, exited{}, kernel{}, user{};
  const bool timed = GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
  DWORD code = 0;
  if (!timed || (createdAfter != 0 && Ticks(created) < createdAfter) ||
      (GetExitCodeProcess(process, &code) && code != STILL_ACTIVE)) {
    CloseHandle(process);
    return 0;
  }
  const bool first = !sample.known;
  sample.known = true;
  ++sample.processes;
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  const MemoryInfoFn memoryInfo = MemoryInfo();
  if (memoryInfo && memoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
    Add(sample.rssKib, static_cast<std::int64_t>(memory.WorkingSetSize / 1024), first);
    const SIZE_T privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
    Add(sample.privateKib,
        privateBytes != 0 ? std::optional<std::int64_t>(static_cast<std::int64_t>(privateBytes / 1024)) : std::nullopt,
        first);
  } else {
    Add(sample.rssKib, std::nullopt, first);
    Add(sample.privateKib, std::nullopt, first);
  }
  Add(sample.cpuMs, static_cast<std::int64_t>((Ticks(kernel) + Ticks(user)) / 10000), first);
  Add(sample.threads, entry.threads, first);
  DWORD handles = 0;
  // A live process holds some handles always: 0 is a system that does not count them.
  Add(sample.handles,
      GetProcessHandleCount(process, &handles) && handles != 0 ? std::optional<std::int64_t>(handles) : std::nullopt,
      first);
  Add(sample.gdi, GuiObjects(process, GR_GDIOBJECTS), first);
  Add(sample.user, GuiObjects(process, GR_USEROBJECTS), first);
  CloseHandle(process);
  return Ticks(created);
}

}  // namespace

std::vector<ResourceSample> WindowsDesktop::SamplesOf(const std::vector<std::uint32_t>& launched) {
  std::vector<ResourceSample> samples(launched.size());
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return samples;
  std::map<DWORD, Entry> entries;
  std::multimap<DWORD, DWORD> children;  // by parent
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  for (BOOL more = Process32FirstW(snapshot, &pe); more; more = Process32NextW(snapshot, &pe)) {
    entries[pe.th32ProcessID] = Entry{pe.th32ParentProcessID, pe.cntThreads};
    if (pe.th32ParentProcessID != pe.th32ProcessID) children.emplace(pe.th32ParentProcessID, pe.th32ProcessID);
  }
  ::CloseHandle(snapshot);
  for (std::size_t i = 0; i < launched.size(); ++i) {
    const auto root = entries.find(launched[i]);
    if (launched[i] <= kLaunchFailureLimit || root == entries.end()) continue;
    // The launched process first, then its descendants, each created after its parent.
    std::vector<std::pair<DWORD, std::uint64_t>> pending{{root->first, 0}};
    for (std::size_t k = 0; k < pending.size() && k < entries.size(); ++k) {
      const auto [id, after] = pending[k];
      const std::uint64_t created = AddProcess(samples[i], id, entries[id], after);
      if (created == 0) continue;
      const auto [from, to] = children.equal_range(id);
      for (auto it = from; it != to; ++it) pending.emplace_back(it->second, created);
    }
  }
  return samples;
}

}  // namespace desktop
