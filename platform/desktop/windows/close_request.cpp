// The close request goes to every top-level window of the launched
// process, as its close box would send it. A program that asks "save
// changes?" or hangs holds the simulator for two seconds at most.
#include <windows.h>

#include <vector>

#include "platform/desktop/windows/windows_desktop.h"

namespace desktop::windows_impl {
namespace {

constexpr UINT kCloseWaitMs = 2000;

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

void CloseWindowsOf(std::uint32_t processId) {
  Search search{processId, {}};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  for (HWND window : search.windows) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kCloseWaitMs, &result);
  }
}

}  // namespace desktop::windows_impl
