// The close request goes to every top-level window of the launched
// process, as its close box would send it. A program that asks "save
// changes?" or hangs holds the simulator for two seconds at most.
#include <windows.h>

#include "platform/desktop/windows/process_windows.h"
#include "platform/desktop/windows/windows_desktop.h"

namespace desktop::windows_impl {
namespace {

constexpr UINT kCloseWaitMs = 2000;

}  // namespace

void CloseWindowsOf(std::uint32_t processId) {
  for (HWND window : TopLevelWindowsOf(processId)) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kCloseWaitMs, &result);
  }
}

}  // namespace desktop::windows_impl
