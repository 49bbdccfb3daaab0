// The window of a launched program that is brought to the foreground: its
// first top-level window that is visible and owned by no other window (a
// main window, not a tool window or a dialog of it).
#include <windows.h>

#include "platform/desktop/windows/process_windows.h"
#include "platform/desktop/windows/windows_desktop.h"

namespace desktop::windows_impl {

Handle FirstVisibleWindowOf(std::uint32_t processId) {
  for (HWND window : TopLevelWindowsOf(processId)) {
    if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) return reinterpret_cast<Handle>(window);
  }
  return 0;
}

}  // namespace desktop::windows_impl
