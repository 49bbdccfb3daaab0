#pragma once
// KWin's windows, as scripts loaded into it over D-Bus (org.kde.KWin
// /Scripting) tell them: one script for the server's life tells this
// process, on the session bus, of each window added, removed and activated,
// so nothing is asked each tick; a script run once gives a window the
// focus or asks windows to close. Not thread-safe: one thread asks.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/linux/display_server.h"

namespace desktop::linux_impl {

class KwinWindows {
 public:
  // Loads the watching script; nothing, with why in problem (UTF-8, a few
  // words), without the session bus, KWin on it or its scripting.
  static std::unique_ptr<KwinWindows> Open(std::string& problem);
  virtual ~KwinWindows() = default;

  // The window KWin activated last and its process, as told by now.
  virtual FocusedWindow Active() = 0;
  // As DisplayServer's: the first window, of those there and those to come,
  // whose process belongs accepts is activated, once.
  virtual void FocusFirstWindowOf(std::function<bool(pid_t)> belongs) = 0;
  // Asks each closeable window of the processes to close (KWin's own
  // close, as its title bar's button).
  virtual void CloseWindowsOf(const std::vector<pid_t>& processes) = 0;
};

}  // namespace desktop::linux_impl
