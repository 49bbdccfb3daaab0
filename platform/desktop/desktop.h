#pragma once
// What the run engine needs of the desktop: launching a program, a pause, a
// polite close request, synthetic keys and pointer moves, and the process
// snapshot with which a program is killed by its executable's name. The
// values that cross this interface have the widths of the Windows calls, so
// that one engine serves the Windows and the Linux backend alike. Texts
// cross it in code page 1251; each backend converts them to and from the
// encoding of its system.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors/io_codes.h"
#include "platform/image/picture.h"

namespace desktop {

using Handle = std::uintptr_t;  // 0 is no handle

// Rights for OpenProcess.
inline constexpr std::uint32_t kProcessTerminate = 0x0001;
inline constexpr std::uint32_t kSynchronize = 0x00100000;

// Platform identifiers.
inline constexpr std::uint32_t kPlatformWin32Windows = 1;
inline constexpr std::uint32_t kPlatformWin32NT = 2;

// Launch results at or below this are failures.
inline constexpr std::uint32_t kLaunchFailureLimit = 32;
inline constexpr std::uint32_t kLaunchFileNotFound = io_code::kFileNotFound;

// One entry of a process snapshot.
struct ProcessEntry {
  static constexpr std::size_t kMaxName = 260;  // with the terminating zero
  std::uint32_t processId = 0;
  std::string exeFile;  // in code page 1251, at most kMaxName - 1 bytes
  // False when exeFile is not the executable's whole name in code page 1251
  // (the name has no form there, or the system gave only part of it): such
  // an entry matches no name.
  bool exactName = true;
};

// What is known of the program a launch started.
struct LaunchFacts {
  std::uint32_t processId = 0;  // the program's process
  bool ended = false;           // the program has ended
  bool signaled = false;        // ended by a signal
  std::int64_t code = 0;        // its exit code (on Windows 0 to 4294967295), or the number of the signal
  bool stoppedByRun = false;    // the run asked it to close or ended its launch
  bool closeAsked = false;      // the run asked it to close
  // What ended it, when the run's own kill did: the kill by name, or the
  // end of its launch. None when it ended before the kill reached it.
  enum class KilledBy { None, Name, Launch };
  KilledBy killedBy = KilledBy::None;
  bool killKnown = false;       // the system tells killedBy; where it does not, the caller's kills tell
};

// What a launch's programs use of the system, summed over the whole of
// what it started (its session on Linux, its process and that process's
// descendants on Windows). Each figure is empty where the system does not
// tell it.
struct ResourceSample {
  bool known = false;       // the launch still runs and was sampled
  std::uint32_t processes = 0;  // the processes summed
  std::optional<std::int64_t> rssKib;      // resident memory (the working set on Windows)
  std::optional<std::int64_t> pssKib;      // proportional set size (Linux's smaps_rollup)
  std::optional<std::int64_t> privateKib;  // private bytes (Windows' commit charge)
  std::optional<std::int64_t> cpuMs;       // user and system time
  std::optional<std::int64_t> threads;
  std::optional<std::int64_t> handles;     // open descriptors on Linux, handles on Windows
  std::optional<std::int64_t> gdi;         // GDI objects (Windows)
  std::optional<std::int64_t> user;        // USER objects (Windows)
};

// Whether a launch's programs answer their windows' messages, as one look
// at the system saw it. A launch is watched where some top-level window of
// it can be asked (on X11: one whose WM_PROTOCOLS lists _NET_WM_PING; on
// Windows: every window); not watched where it has windows, none of which
// can be; not known before it has a window, once it is over, and where the
// system has no way to ask (sway's IPC has none).
struct Answers {
  enum class Watch { NotKnown, NotWatched, Watched };
  Watch watch = Watch::NotKnown;
  // The window silent longest, and for how long it has not answered: from
  // the first question since its last answer (or since it was first seen).
  // 0 and 0 while every window answers.
  std::uint64_t window = 0;
  std::int64_t silentMs = 0;
};
// How much of a launch's standard output and error its file keeps: the
// first half of this as it comes, and the last half once the output is
// over, with a line between that tells how much was left out.
inline constexpr std::size_t kOutputKept = 1 << 20;

// Where a key pressed now would go.
struct KeyTarget {
  bool ownWindow = false;       // a window of the simulator's own has the keyboard
  std::uint32_t processId = 0;  // the process of the window that has it; 0 when not known
  bool lastLaunch = false;      // that process belongs to the program launched last
  std::uint32_t launch = 0;     // the launch that process belongs to; 0 when none or not known
};

// Where the program's own window is to be, in screen pixels, and whether
// it stays above the other windows.
struct WindowPlace {
  int left = 0, top = 0, width = 0, height = 0;
  bool onTop = false;
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Opens a file with the "open" verb; above 32 on success, else a failure code.
  virtual std::uint32_t Launch(const std::string& file) = 0;
  // What a launch of the file would find, without starting anything: above
  // 32 when it would start a program or hand the file to its handler, else
  // the failure code the launch would give. Where the system cannot tell,
  // the launch is taken to succeed.
  virtual std::uint32_t CheckLaunch(const std::string& /*file*/) { return kLaunchFailureLimit + 1; }
  // Blocks the calling thread for the given time, or until pauses are cut short.
  virtual void Pause(std::uint32_t milliseconds) = 0;
  // While cut is true, a pause under way and every pause after it return
  // at once. May be called from any thread.
  virtual void CutPausesShort(bool /*cut*/) {}
  // Asks the program that a launch result names to close; no wait without
  // bound. Does nothing once that program has ended.
  virtual void CloseRequest(std::uint32_t launched) = 0;
  // Ends whatever the launch left running besides what the kill by name
  // reached: scripts, launchers, the programs a document was opened with.
  // Spares the simulator and other users' processes; does nothing once the
  // launch is over.
  virtual void EndLaunch(std::uint32_t launched) = 0;
  // Ends whatever the runs' launches left running: what is still in their
  // sessions, and what left them (a helper that started a session of its
  // own) where the system can tell. Spares the simulator and other users'
  // processes. May be called from any thread.
  virtual void EndLeftovers() {}
  // Where a key pressed now would go: asked before each key, so it costs no
  // round trip to the system. The launched program's window is brought
  // forward once, when it is first shown; a desktop that finds that window
  // by looking for it may do so here.
  virtual KeyTarget KeysGoTo() { return {}; }
  // A virtual-key code pressed (keyUp false) or released (keyUp true). Keys
  // arrive in the order given; a press may wait to be sent with its release
  // or with the next pointer move.
  virtual void KeyEvent(std::uint8_t virtualKey, bool keyUp) = 0;
  // Moves the pointer relative to where it is.
  virtual void PointerMove(std::int32_t dx, std::int32_t dy) = 0;
  // Keys and pointer moves given after HoldInput wait, in their order, and
  // go to the system together at SendHeldInput; without a hold each goes
  // at once.
  virtual void HoldInput() {}
  virtual void SendHeldInput() {}

  // A snapshot of all processes; 0 when the system has none to offer.
  virtual Handle CreateProcessSnapshot() = 0;
  virtual bool ProcessFirst(Handle snapshot, ProcessEntry& entry) = 0;
  virtual bool ProcessNext(Handle snapshot, ProcessEntry& entry) = 0;

  virtual Handle OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) = 0;
  virtual bool GetExitCodeProcess(Handle process, std::uint32_t& exitCode) = 0;
  virtual bool TerminateProcess(Handle process, std::uint32_t exitCode) = 0;
  virtual bool CloseHandle(Handle handle) = 0;

  // 1 for the Windows 95 family, 2 for the NT family, 0 when unknown.
  virtual std::uint32_t PlatformId() = 0;

  // The application's main window, told once it exists: the owner of
  // every launch where the system has such a thing.
  virtual void SetOwnerWindow(Handle) {}

  // Where the program's own window is to be, told once it is shown: a
  // desktop whose window system leaves the place of a window to someone
  // other than the window itself (a compositor) puts it there; elsewhere
  // the window placed itself.
  virtual void PlaceOwnWindow(const WindowPlace&) {}
  // Whether one of the program's own windows has the keyboard, as its
  // window toolkit knows it; may be asked from any thread. Told once, by
  // the program, when its window is on the desktop's window system. A
  // desktop whose system cannot say whose window has the keyboard asks it
  // in KeysGoTo; the others have their own rule.
  virtual void KnowOwnKeyboard(std::function<bool()> /*ownWindowHasIt*/) {}
  // The kind of window system the desktop works on ("x11", "wayland",
  // "none", "windows"); empty where it is not told.
  virtual std::string WindowSystem() { return {}; }
  // What the desktop cannot do on its window system (where keys go is not
  // known, the stop key cannot be had), in one line of UTF-8 for the
  // operator; empty when it does all of it.
  virtual std::string Limits() { return {}; }

  // What is known of the program a launch result names; nothing where the
  // system cannot tell, or for a result that named no program.
  virtual std::optional<LaunchFacts> FactsOf(std::uint32_t /*launched*/) { return std::nullopt; }

  // What each launch's programs use now, one sample for each launch given,
  // in their order, all taken in one look at the system: not known once a
  // launch is over, for a number this desktop never gave, or where the
  // system cannot tell. May be called from any thread, while the window's
  // thread goes on.
  virtual std::vector<ResourceSample> SamplesOf(const std::vector<std::uint32_t>& launched) {
    return std::vector<ResourceSample>(launched.size());
  }

  // Whether this desktop can tell at all whether a program answers
  // (AnswersOf): false where every answer would be not known.
  virtual bool WatchesAnswers() { return false; }
  // Asks each launch's top-level windows whether they answer, and tells
  // what is known so far, one for each launch given, in their order. Meant
  // to be called about once a second from a thread of its own: the
  // question is sent and the answers read on a connection of the caller's
  // thread, and no call waits for a program that does not answer for
  // longer than a moment. Not known for a number this desktop never gave.
  virtual std::vector<Answers> AnswersOf(const std::vector<std::uint32_t>& launched) {
    return std::vector<Answers>(launched.size());
  }

  // A run begins. The first call marks the moment before which no process
  // is the runs' to kill.
  virtual void RunBegins() {}
  // Whether the runs have a claim to a process of the snapshot: one that
  // this desktop's launches started, or one of the user's own that started
  // after the first run began and that no other instance of the simulator
  // launched. A process started before, another user's, or another
  // instance's is none of theirs. True where the system cannot tell.
  virtual bool ClaimedByRun(std::uint32_t /*processId*/) { return true; }

  // A picture of the whole screen (window 0) or of one top-level window, as
  // the window system shows it now: a box the system shows over a program
  // is in it. Where the system gives none, the picture says why.
  virtual image::Picture Capture(Handle /*window*/) {
    image::Picture none;
    none.unavailable = "снимок экрана здесь недоступен";
    return none;
  }
  // The screen as a launch's program was seen to crash: where the desktop
  // closed a box that the system showed for the crash, the picture taken
  // just before it did; else the screen now.
  virtual image::Picture CrashPicture(std::uint32_t /*launched*/) { return Capture(0); }
  // The standard output and error of the next launch go to the file named
  // (in UTF-8), kOutputKept bytes of them at most; empty: to the null
  // device, as without it. False where the system cannot keep them.
  virtual bool OutputOfNextLaunch(const std::string& /*file*/) { return false; }
  // The core file or minidump that the system's own settings made of a
  // launch's program that crashed, in UTF-8; empty when none is known.
  virtual std::string DumpOf(std::uint32_t /*launched*/) { return {}; }
};

// The desktop of the system the program runs on, on the window system the
// program chose (window_system.h). Throws NoDesktop when that window system
// gives the program no way to do what a desktop does (a compositor that
// takes no keys from it).
std::unique_ptr<Desktop> CreateSystemDesktop();
class NoDesktop : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;  // one line of UTF-8: what is missing
};

// Keeps what the program's desktops launched from outliving the program,
// however the program ends, a kill that it cannot see coming included:
// once the program is gone, whatever bears the mark of one of its desktops
// is ended (LinuxDesktop::ClaimedByRun tells of the mark). Made once, before
// the program starts a thread of its own or of its window system; as the
// object goes, the program waits a moment for that last sweep. Then the
// guardian does what it was given last, in its own process: it ends the
// program's own X server (own_display.h), once nothing of the runs needs
// it. Nothing where the system has no such keeper.
class Guardian {
 public:
  virtual ~Guardian() = default;
};
std::unique_ptr<Guardian> StartGuardian(std::function<void()> last = {});

}  // namespace desktop
