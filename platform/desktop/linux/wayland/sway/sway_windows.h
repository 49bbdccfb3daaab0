#pragma once
// sway's windows (its views), told by its IPC. One connection, of a thread
// of its own, is subscribed to the window, workspace and input events and
// keeps what they tell: the views and their processes, and the one that
// has the focus, so that asking where keys go costs no round trip. The
// views already there are read from the tree once, at the start. The other
// connection carries the commands: the focus given, the close requests,
// the own window's place.
//
// sway gives a new view the focus by itself. As on X11, the first view of
// the program launched last gets it, once; a view that comes later and is
// not that program's (a late window of an earlier launch) does not take
// the keyboard from it: the focus is given back to the view that had it.
//
// An XWayland view whose X window does not list WM_DELETE_WINDOW gets no
// close request: sway would disconnect its client instead. That X server
// is the one DISPLAY names, which sway sets for the programs of its
// session.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/linux/wake_up.h"
#include "platform/desktop/linux/wayland/sway/sway_ipc.h"
#include "platform/desktop/linux/wayland/wayland_windows.h"

namespace desktop::linux_impl {

class SwayWindows : public WaylandWindows {
 public:
  struct Options {
    std::string socketPath;  // sway's IPC socket
    pid_t ownPid = 0;        // the process whose view is the program's own window
    std::string xDisplay;    // the X server of sway's XWayland views; empty: none known
  };
  // As the environment has them: SWAYSOCK, this process, DISPLAY.
  static Options FromEnvironment();

  // Connects twice, subscribes, reads the tree; Usable() is false when
  // sway does not answer so.
  explicit SwayWindows(const Options& options);
  ~SwayWindows() override;
  SwayWindows(const SwayWindows&) = delete;
  SwayWindows& operator=(const SwayWindows&) = delete;

  bool Usable() const { return watcher_.joinable(); }

  FocusedWindow KeyFocus() override;
  void FocusFirstWindowOf(std::function<bool(pid_t)> belongs) override;
  void CloseWindowsOf(const std::vector<pid_t>& processes) override;
  void PlaceOwnWindow(const OwnWindowPlace& place) override;
  void OnKeymapReplaced(std::function<void()> replaced) override;

 private:
  struct View {
    pid_t pid = 0;
    unsigned long xWindow = 0;  // an XWayland view's X window; 0 for a Wayland one
  };

  void Watch();
  void Handle(const SwayFrame& event);
  void OnWindowEvent(const nlohmann::json& event);
  void ReadTree();
  void GiveFocusIfDue(std::optional<std::int64_t> newView);
  void PlaceIfDue();
  void Place(std::int64_t view, const OwnWindowPlace& place);
  void CheckPlace();
  bool OfLastLaunch(pid_t pid);
  void Command(const std::string& command);
  std::vector<std::int64_t> Closable(const std::vector<std::pair<std::int64_t, unsigned long>>& xViews);

  const Options options_;
  SwayIpc events_;
  WakeUp wake_;  // tells the watcher of a new wish, or to end
  std::atomic<bool> ending_{false};

  std::mutex commandMutex_;  // guards the command connection
  SwayIpc commands_;

  // The watcher's alone.
  std::uint64_t lookedAt_ = 0;  // the wish whose views already there were looked at
  std::function<bool(pid_t)> last_;  // the last launch's test, kept after its view had the focus
  std::map<pid_t, bool> lastAnswers_;  // what last_ said of each process
  std::uint64_t lastOf_ = 0;           // the wish last_ came with
  static constexpr int kPlaceChecks = 10;
  static constexpr std::chrono::milliseconds kPlaceCheckEvery{200};
  int placeChecks_ = 0;  // looks at the own view's place still to come
  std::chrono::steady_clock::time_point placeCheckAt_;

  mutable std::mutex mutex_;  // guards what follows
  std::map<std::int64_t, View> views_;  // by sway's container id, oldest first
  FocusedWindow focused_;
  std::function<bool(pid_t)> belongs_;  // the wish waiting for its view
  std::uint64_t wishes_ = 0;            // counts the calls of FocusFirstWindowOf
  std::optional<OwnWindowPlace> place_;
  std::int64_t placed_ = 0;  // the own view placed since the place was last asked
  std::function<void()> keymapReplaced_;

  std::thread watcher_;
};

}  // namespace desktop::linux_impl
