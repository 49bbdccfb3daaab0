#pragma once
// The desktop on Linux: programs are started directly (or their files
// opened with xdg-open), each in a session of its own, and processes come
// from /proc; keys, pointer moves, the focus and the polite close request
// go to the display server of the window system chosen (X11 through XTest
// and WM_DELETE_WINDOW, a Wayland compositor, or none). Names go to the
// system in UTF-8 and come back in code page 1251.
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/linux/instance_mark.h"
#include "platform/desktop/linux/launches.h"
#include "platform/desktop/linux/output_keeper.h"
#include "platform/desktop/linux/resource_use.h"
#include "platform/desktop/linux/screen_capture.h"
#include "platform/desktop/linux/unique_fd.h"
#include "platform/desktop/linux/display_server.h"
#include "platform/desktop/snapshot_store.h"

namespace desktop {

class LinuxDesktop : public Desktop {
 public:
  // On the display server of the window system chosen; throws NoDesktop
  // when it cannot be opened.
  LinuxDesktop();
  // On the server given, for the desktop's whole life; its pictures are
  // taken as the kind named takes them.
  LinuxDesktop(std::unique_ptr<linux_impl::DisplayServer> server, std::string kind);

  // The launch result is a launch number, never a process identifier, so
  // that a result kept after its program ended names no other program.
  std::uint32_t Launch(const std::string& file) override;
  // The executable as the launch finds it, or the default handler of a URL
  // or a document: xdg-open on PATH.
  std::uint32_t CheckLaunch(const std::string& file) override;
  void Pause(std::uint32_t milliseconds) override;
  void CutPausesShort(bool cut) override;
  // Reaches every top-level window of the launch's processes: the program
  // and whatever else is in its session.
  void CloseRequest(std::uint32_t launched) override;
  // Also ends what left the launch's session but carries its number.
  void EndLaunch(std::uint32_t launched) override;
  void EndLeftovers() override;
  // The window that keys go to, as the window registry follows it; the
  // first window of each launch gets the keyboard focus when it is shown.
  // Not known while that window is a program's that has ended or that the
  // run is ending. The simulator's own window has the keyboard when the
  // focused window's process is the simulator, or, where the server cannot
  // name that process, when the window toolkit says so (KnowOwnKeyboard).
  KeyTarget KeysGoTo() override;
  void KeyEvent(std::uint8_t virtualKey, bool keyUp) override;
  void PointerMove(std::int32_t dx, std::int32_t dy) override;
  void HoldInput() override;
  void SendHeldInput() override;
  Handle CreateProcessSnapshot() override;
  bool ProcessFirst(Handle snapshot, ProcessEntry& entry) override;
  bool ProcessNext(Handle snapshot, ProcessEntry& entry) override;
  Handle OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) override;
  bool GetExitCodeProcess(Handle process, std::uint32_t& exitCode) override;
  bool TerminateProcess(Handle process, std::uint32_t exitCode) override;
  bool CloseHandle(Handle handle) override;
  std::uint32_t PlatformId() override;
  void PlaceOwnWindow(const WindowPlace& place) override;
  void KnowOwnKeyboard(std::function<bool()> ownWindowHasIt) override;
  std::string WindowSystem() override { return kind_; }
  std::string Limits() override { return server_->Limits(); }
  std::optional<LaunchFacts> FactsOf(std::uint32_t launched) override;
  // The sums over each launch's session (resource_use.h).
  std::vector<ResourceSample> SamplesOf(const std::vector<std::uint32_t>& launched) override;
  // The windows of each live launch's processes, as the display server
  // asks them (display_server.h): X11 pings; sway's IPC cannot ask.
  bool WatchesAnswers() override { return server_ && server_->WatchesAnswers(); }
  std::vector<Answers> AnswersOf(const std::vector<std::uint32_t>& launched) override;
  void RunBegins() override;
  // Every program this desktop launches carries its mark in the
  // environment, and so does whatever that program starts: a process
  // bearing this desktop's mark is the runs'; one bearing another's never
  // is; one bearing none is the runs' when it is the user's own and started
  // after the first run began. A process whose environment may not be read
  // is none of theirs.
  bool ClaimedByRun(std::uint32_t processId) override;
  // As the kind of window system chosen pictures it: the X server's image
  // of the screen or the window on X11; none on Wayland, which says so.
  image::Picture Capture(Handle window) override;
  // Through a pipe that a thread of the desktop's own reads into the file.
  bool OutputOfNextLaunch(const std::string& file) override;
  // As core_files.h finds it, for a launch whose program ended by a signal.
  std::string DumpOf(std::uint32_t launched) override;

  // The environment variable of the mark, and this desktop's mark: unique
  // to it among all desktops of this system since it booted.
  static constexpr const char* kMarkVariable = linux_impl::kMarkVariable;
  const std::string& Mark() const { return mark_; }

  // What is known of a launch: its program's identifier, whether and how it
  // ended, whether the run stopped it; nothing for a number never given.
  std::optional<linux_impl::LaunchInfo> LaunchOf(std::uint32_t launched) const { return launches_.Find(launched); }
  // Launches whose program or session still has a live process.
  std::size_t LaunchesRunning() const { return launches_.Running(); }

 private:
  Handle nextHandle_ = 1;
  SnapshotStore snapshots_;
  struct OpenedProcess {
    pid_t pid = 0;
    linux_impl::UniqueFd fd;
  };
  std::map<Handle, OpenedProcess> processes_;  // handle to pidfd
  // Whether the process belongs to the launch made last, remembered for the
  // process last asked about.
  bool OfLastLaunch(pid_t pid);
  // The launch whose session the process is in, remembered for the process
  // last asked about until the next launch.
  std::uint32_t LaunchWith(pid_t pid);
  void RememberStart(std::uint32_t launch, pid_t pid);

  std::unique_ptr<linux_impl::DisplayServer> server_;
  std::string kind_;
  std::function<bool()> ownKeyboard_;  // told before the first run, read on the run's thread
  linux_impl::Launches launches_;
  const pid_t self_;
  std::uint32_t lastLaunch_ = 0;
  struct {
    pid_t pid = 0;
    std::uint32_t launch = 0;
    bool last = false;
  } lastAnswer_;
  struct {
    pid_t pid = 0;
    std::uint32_t launches = 0;  // the launch made last when it was asked
    std::uint32_t launch = 0;
  } knownLaunch_;
  std::mutex pauseMutex_;
  std::condition_variable pauseCut_;
  bool pausesCut_ = false;
  std::string mark_;
  std::optional<unsigned long long> firstRunBegan_;  // in clock ticks since the system booted
  std::mutex samplerMutex_;
  linux_impl::SessionSampler sessionSampler_;
  std::unique_ptr<linux_impl::ScreenCapture> capture_;  // the kind's
  linux_impl::OutputKeeper output_;
  std::string nextOutput_;  // where the next launch's output goes; empty: the null device
  // What a core file of a launch's program would be named by: its
  // executable and working folder, as they were at its launch.
  struct Started {
    std::string executable;
    std::string directory;
  };
  std::map<std::uint32_t, Started> started_;
};

}  // namespace desktop
