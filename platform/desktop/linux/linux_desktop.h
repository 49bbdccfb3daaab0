#pragma once
// The desktop on Linux: programs are started directly (or their files
// opened with xdg-open), processes come from /proc, keys and pointer moves
// go through XTest, and the close request is the window manager's polite
// WM_DELETE_WINDOW.
#include <map>
#include <memory>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/snapshot_store.h"
#include "desktop/linux/x11_session.h"

namespace desktop {

class LinuxDesktop : public Desktop {
 public:
  LinuxDesktop();
  ~LinuxDesktop() override;

  std::uint32_t Launch(const std::string& file) override;
  void Pause(std::uint32_t milliseconds) override;
  void CloseRequest(std::uint32_t launched) override;
  void KeyEvent(std::uint8_t virtualKey, bool keyUp) override;
  void PointerMove(std::int32_t dx, std::int32_t dy) override;
  Handle CreateProcessSnapshot() override;
  bool ProcessFirst(Handle snapshot, ProcessEntry& entry) override;
  bool ProcessNext(Handle snapshot, ProcessEntry& entry) override;
  Handle OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) override;
  bool GetExitCodeProcess(Handle process, std::uint32_t& exitCode) override;
  bool TerminateProcess(Handle process, std::uint32_t exitCode) override;
  bool CloseHandle(Handle handle) override;
  std::uint32_t PlatformId() override;

 private:
  Handle nextHandle_ = 1;
  SnapshotStore snapshots_;
  std::map<Handle, int> processes_;  // handle to pidfd
  X11Session x11_;
};

}  // namespace desktop
