#include "platform/desktop/windows/process_windows.h"

namespace desktop::windows_impl {
namespace {

struct Search {
  DWORD processId;
  std::vector<HWND> windows;
};

BOOL CALLBACK Collect(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId) search->windows.push_back(window);
  return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
  Search search{processId, {}};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  return search.windows;
}

}  // namespace desktop::windows_impl
