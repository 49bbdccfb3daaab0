// The window of a launched program that is brought to the foreground: its
// first top-level window that is visible and owned by no other window (a
// main window, not a tool window or a dialog of it).
#include <windows.h>

#include "platform/desktop/windows/windows_desktop.h"

namespace desktop::windows_impl {
namespace {

struct Search {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK Find(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

Handle FirstVisibleWindowOf(std::uint32_t processId) {
  Search search{processId, nullptr};
  EnumWindows(Find, reinterpret_cast<LPARAM>(&search));
  return reinterpret_cast<Handle>(search.found);
}

}  // namespace desktop::windows_impl
