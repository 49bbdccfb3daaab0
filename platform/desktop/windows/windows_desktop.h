#pragma once
// The desktop on Windows: the shell's "open" verb, keybd_event and
// mouse_event, the Toolhelp process snapshot and the process calls. Names
// cross to the system as UTF-16 converted from code page 1251, whatever
// code page the system itself uses, and come back converted to it.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"

namespace desktop {

class WindowsDesktop : public Desktop {
 public:
  // Queries the platform identifier, once.
  WindowsDesktop();
  ~WindowsDesktop() override;
  WindowsDesktop(const WindowsDesktop&) = delete;
  WindowsDesktop& operator=(const WindowsDesktop&) = delete;

  // The program is launched with the error mode that keeps Windows' error
  // box from holding it when it crashes (SEM_NOGPFAULTERRORBOX), which a
  // program the shell starts inherits; Wine 8 neither passes it on nor
  // heeds it.
  std::uint32_t Launch(const std::string& file) override;
  // The executable, or the program a document or a URL's scheme is
  // associated with, as the shell would find it.
  std::uint32_t CheckLaunch(const std::string& file) override;
  void Pause(std::uint32_t milliseconds) override;
  void CutPausesShort(bool cut) override;
  void CloseRequest(std::uint32_t launched) override;
  // What a launch starts ends with the kill by name; its program's facts
  // are let go here.
  void EndLaunch(std::uint32_t launched) override;
  // The foreground window's process. The program launched last comes to
  // the foreground once, when its first top-level window is visible: it is
  // looked for here until then.
  KeyTarget KeysGoTo() override;
  void KeyEvent(std::uint8_t virtualKey, bool keyUp) override;
  void PointerMove(std::int32_t dx, std::int32_t dy) override;
  Handle CreateProcessSnapshot() override;
  bool ProcessFirst(Handle snapshot, ProcessEntry& entry) override;
  bool ProcessNext(Handle snapshot, ProcessEntry& entry) override;
  Handle OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) override;
  bool GetExitCodeProcess(Handle process, std::uint32_t& exitCode) override;
  bool TerminateProcess(Handle process, std::uint32_t exitCode) override;
  bool CloseHandle(Handle handle) override;
  std::uint32_t PlatformId() override { return platformId_; }
  std::string WindowSystem() override { return "windows"; }
  void SetOwnerWindow(Handle window) override { owner_ = window; }
  // Known from the launch until its end: Windows ends no program by a
  // signal, so every end is an exit code, as the system gives it (0 to
  // 4294967295). A program that the system's crash debugger holds has
  // crashed: the debugger's box is closed here, and the debugger ends it
  // with the code of its exception, a few seconds later.
  std::optional<LaunchFacts> FactsOf(std::uint32_t launched) override;
  // The launched process and its descendants (resource_use.cpp). Reads
  // nothing the window's thread changes.
  std::vector<ResourceSample> SamplesOf(const std::vector<std::uint32_t>& launched) override;
  // Each visible top-level window of the launched process is sent WM_NULL
  // with SMTO_ABORTIFHUNG from the caller's thread, which alone waits, a
  // quarter of a second at most; IsHungAppWindow is a second opinion
  // (window_answers.cpp).
  bool WatchesAnswers() override { return true; }
  std::vector<Answers> AnswersOf(const std::vector<std::uint32_t>& launched) override;
  void RunBegins() override;
  // A program this desktop launched, or one created after the first run
  // began (its creation time); Windows gives no mark of who launched it.
  bool ClaimedByRun(std::uint32_t processId) override;
  Handle OwnerWindow() const { return owner_; }
  // BitBlt of the screen, PrintWindow of a window.
  image::Picture Capture(Handle window) override;
  // The screen as it was when FactsOf found the crash debugger's box, just
  // before it closed it; else the screen now.
  image::Picture CrashPicture(std::uint32_t launched) override;
  // The minidump of WER's LocalDumps, where that key is set.
  std::string DumpOf(std::uint32_t launched) override;

 private:
  std::mutex answersMutex_;
  // by launch and window: its last answer
  std::map<std::pair<std::uint32_t, std::uintptr_t>, std::chrono::steady_clock::time_point> heard_;
  std::uint32_t platformId_;
  Handle owner_ = 0;  // the application's main window, once told
  Handle pausesCut_;  // an event, set while pauses are cut short
  struct Launched {
    Handle process;  // kept to read how it ended
    bool stoppedByRun = false;
    std::wstring exeName;  // its executable's file name, for its minidump
  };
  std::map<std::uint32_t, image::Picture> heldCrashSeen_;  // by process identifier
  std::map<std::uint32_t, Launched> launched_;  // by process identifier
  std::uint64_t firstRunBegan_ = 0;  // 100 ns since 1601; 0 before the first run
  std::uint32_t lastLaunch_ = 0;     // the process launched last
  bool bringForward_ = false;        // its window is still to come to the foreground
};

namespace windows_impl {
// The process snapshot functions of kernel32, looked up by name at first use.
Handle CreateSnapshot();
bool FirstProcess(Handle snapshot, ProcessEntry& entry);
bool NextProcess(Handle snapshot, ProcessEntry& entry);
// The running processes whose parent is the process given, with their
// executables' names as the system gives them.
struct ChildProcess {
  std::uint32_t processId = 0;
  std::wstring exeFile;
};
std::vector<ChildProcess> ChildrenOf(std::uint32_t processId);
// A launched program that crashed and that the system's crash debugger
// holds (it is debugged by that debugger, which it started): the
// debugger's box is asked to close, on which the debugger ends the program
// with the code of its exception. False when no crash debugger holds it.
// Before the box is asked to close, seen is called, once.
bool AnswerHeldCrash(Handle process, std::uint32_t processId, const std::function<void()>& seen = nullptr);
// A picture of the screen (window 0) or of a top-level window.
image::Picture CapturePicture(Handle window);
// The minidump WER's LocalDumps key keeps of a crashed process; empty when none.
std::wstring MinidumpOf(const std::wstring& exeName, std::uint32_t processId);
// Sends WM_CLOSE to each top-level window of the process, with a bounded wait.
void CloseWindowsOf(std::uint32_t processId);
// The process's first visible top-level window that no other window owns; 0 when it has none.
Handle FirstVisibleWindowOf(std::uint32_t processId);
}  // namespace windows_impl

}  // namespace desktop
