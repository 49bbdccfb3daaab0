#pragma once
// The keyboard focus, followed by the window registry's watcher: which
// program's top-level window a key pressed now goes to and whose it is,
// kept up to date by the server's notices so that asking costs no round
// trip; and the focus given once to the first window of the program
// launched last.
//
// A key goes to the focus window, or to the window under the pointer when
// that lies inside the focus window. With no window manager the focus is
// PointerRoot: keys go to whatever window the pointer is over, and a newly
// shown window gets no focus. A keyboard grab sends them to the grabbing
// window (an open menu, say) while it lasts. Wherever inside a program's
// top-level window the focus is (on an inner window of the program's own,
// or on the frame a manager put round it), the key is the program's: the
// answer names its top-level window (x11_clients.h) and its process.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/desktop/linux/display_server.h"
#include "platform/desktop/linux/x11/x11_clients.h"

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace desktop::linux_impl {

// The top-level windows as the registry knows them: the root's children,
// and their children, where a window manager's frames hold the programs'
// windows.
struct WindowTree {
  unsigned long root = 0;
  const std::set<unsigned long>* rootChildren = nullptr;
  const std::map<unsigned long, unsigned long>* inner = nullptr;  // a root child's child, and its parent
};

class FocusFollower {
 public:
  // Events the root and its children are to select for the focus to be followed.
  static long EventMask();
  // Events a window that may be a program's own (a root child, a frame's
  // child) is to select, so that a window a manager takes in later is seen
  // as the program's once it carries WM_STATE.
  static long ClientEventMask();

  // On the registry's connection, before its watcher starts: makes a window
  // of its own, never shown, whose property changes tell the server's time.
  // The first settling then finds the focus as it is.
  void Start(Display* d, unsigned long root, unsigned long clientMask, unsigned long pidAtom);
  // The window of its own, which the registry leaves out of the tree.
  unsigned long ClockWindow() const { return clock_; }

  // From any thread: where keys go, as last seen.
  FocusedWindow Focused() const;
  // From any thread: the first top-level window of a process that belongs
  // accepts gets the focus when it is viewable, once, by its input model;
  // a window that takes no input is passed over. A later call replaces it.
  // The program may have shown its window before the call: the next
  // settling looks at the windows already shown, then at those mapped.
  void FocusFirstWindow(std::function<bool(pid_t)> belongs);

  // The watcher's: each event as it comes, then once no event is waiting.
  void Note(const XEvent& event);
  void Settle(Display* d, const WindowTree& tree);

 private:
  FocusedWindow Find(Display* d, const WindowTree& tree);
  unsigned long UnderPointer(Display* d) const;
  unsigned long ManagedOf(Display* d, unsigned long rootChild);
  unsigned long ProgramWindowOf(Display* d, unsigned long rootChild);
  unsigned long OwnTopOf(Display* d, unsigned long window, unsigned long top) const;
  pid_t PidOf(Display* d, unsigned long window);
  void GiveFocusIfDue(Display* d, const WindowTree& tree);
  std::vector<unsigned long> Shown(Display* d, const WindowTree& tree);
  std::vector<unsigned long> Mapped(Display* d, const WindowTree& tree);
  bool GiveToFirst(Display* d, const std::vector<unsigned long>& candidates, const std::function<bool(pid_t)>& belongs);
  void Give(Display* d, unsigned long window, InputModel model);
  unsigned long ServerTime(Display* d);
  bool ManagerActivates(Display* d) const;

  // Used by the watcher alone (and by Start before it runs).
  unsigned long root_ = 0;
  unsigned long clientMask_ = 0;
  unsigned long pidAtom_ = 0;
  unsigned long clock_ = 0;
  unsigned long clockAtom_ = 0;
  unsigned long checkAtom_ = 0, supportedAtom_ = 0, activeAtom_ = 0;
  ClientAtoms clientAtoms_;
  bool stale_ = false;                // the focus may have moved since it was last looked at
  unsigned long grab_ = 0;            // the window that a keyboard grab sends keys to
  std::vector<unsigned long> mapped_;  // windows mapped, or taken in by a manager, since the last settling
  std::map<unsigned long, unsigned long> managed_;  // a root child, and the window a manager took in there
  unsigned long knownWindow_ = 0;     // the last window whose process was asked
  pid_t knownPid_ = 0;
  std::uint64_t lookedAt_ = 0;        // the wish whose windows already shown were looked at

  mutable std::mutex mutex_;  // guards what follows
  FocusedWindow focused_;
  std::function<bool(pid_t)> belongs_;
  std::uint64_t expected_ = 0;  // counts the calls of FocusFirstWindow
};

}  // namespace desktop::linux_impl
