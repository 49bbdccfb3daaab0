#pragma once
// A parent of controls on Win32: the form's client area, or a panel.
// Until the parent is first shown, the windows of the controls placed in it
// wait, so that the start-up makes only what the window shows (under Wine
// each window made, and each change to one, costs trips to its server):
// a control that waits is made when its parent is shown, at the bounds and
// with the state given to it meanwhile, or as soon as its window is needed.
// The parent then makes every control that waits in it, in the order they
// were placed, so that of two siblings the one placed later lies above.
#include <windows.h>

#include <deque>
#include <functional>

#include "platform/vcl/peers.h"

namespace vcl::win32 {

// The fonts of one form, which its controls share.
struct FormFonts {
  HFONT normal = nullptr;
  HFONT bold = nullptr;
};

// A control whose window may wait for its parent.
class WaitingWindow {
 public:
  // Makes the window now.
  virtual void MakeWindow() = 0;
  // The parent goes first: the window will never be made.
  virtual void ParentGone() = 0;

 protected:
  ~WaitingWindow() = default;
};

class Win32Parent : public ParentPeer {
 public:
  // `makeOwnWindow` makes the parent's own window, should it wait itself.
  Win32Parent(std::function<void()> makeOwnWindow, const FormFonts* fonts)
      : makeOwnWindow_(std::move(makeOwnWindow)), fonts_(fonts) {}
  ~Win32Parent() override;
  Win32Parent(const Win32Parent&) = delete;
  Win32Parent& operator=(const Win32Parent&) = delete;

  // The parent's window, made first if it waits.
  HWND Hwnd() const;
  void SetHwnd(HWND hwnd) { hwnd_ = hwnd; }
  const FormFonts& Fonts() const { return *fonts_; }

  // Whether a control placed now waits: the parent has never been shown.
  bool Waits() const { return !shown_; }
  void Wait(WaitingWindow& control) { waiting_.push_back(&control); }
  void Forget(WaitingWindow& control);
  // The parent is about to be shown: the controls that wait are made, and
  // those placed from now on are made at once.
  void Shown();
  // Makes the windows of the controls that wait.
  void MakeWaiting();

 private:
  std::function<void()> makeOwnWindow_;
  const FormFonts* fonts_;
  HWND hwnd_ = nullptr;
  bool shown_ = false;
  std::deque<WaitingWindow*> waiting_;
};

}  // namespace vcl::win32
