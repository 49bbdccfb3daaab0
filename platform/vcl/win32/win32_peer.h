#pragma once
// The Win32 backend's kinds behind the neutral peers: each control is one
// child window of its parent's window, made by the wide calls, and goes
// with its peer.
#include <windows.h>
#include <commctrl.h>

#include "platform/vcl/peers.h"
#include "platform/vcl/shift_state.h"

namespace vcl::win32 {

// The fonts of one form, which its controls share.
struct FormFonts {
  HFONT normal = nullptr;
  HFONT bold = nullptr;
};

// A parent of controls: the form's client area, or a panel.
class Win32Parent : public ParentPeer {
 public:
  Win32Parent(HWND hwnd, const FormFonts* fonts) : hwnd_(hwnd), fonts_(fonts) {}
  HWND Hwnd() const { return hwnd_; }
  const FormFonts& Fonts() const { return *fonts_; }
  void SetHwnd(HWND hwnd) { hwnd_ = hwnd; }

 private:
  HWND hwnd_;
  const FormFonts* fonts_;
};

inline Win32Parent& Win32Of(ParentPeer& parent) { return static_cast<Win32Parent&>(parent); }

// What every control's peer has: its window, and what its parent passes on
// to it of the notifications that stock controls send their parent.
class ChildWindow {
 public:
  virtual ~ChildWindow() = default;
  virtual HWND Hwnd() const = 0;
  // WM_COMMAND with this notification code, about this control.
  virtual void Command(WORD /*code*/) {}
};

// The peer of a control's window; null for another window.
ChildWindow* ChildOf(HWND hwnd);

// For the window procedures of parents: a WM_COMMAND about one of their
// controls goes to its peer. False for any other WM_COMMAND.
bool PassCommandOn(WPARAM wParam, LPARAM lParam);

// A control's window: raised above its siblings (a new child window starts
// at the bottom), clipped by them, in the form's font, and known as the
// peer's. Its window procedure is wrapped by `subclass` when one is given,
// which receives the peer as its reference data.
HWND CreateControl(const wchar_t* windowClass, DWORD style, DWORD exStyle, const Win32Parent& parent,
                   ChildWindow* peer, SUBCLASSPROC subclass = nullptr);
// Lets go of a control's window: the peer and the wrapper first, so that
// nothing the window hears on its way reaches a peer that is going.
void DestroyControl(HWND hwnd, SUBCLASSPROC subclass);

// What a form does for its controls: Tab moves the keyboard in its order.
class FocusOrder {
 public:
  virtual ~FocusOrder() = default;
  virtual void MoveFocusFrom(HWND from, bool forward) = 0;
};
// Made known on the form's window; found from any window inside it.
void SetFocusOrder(HWND form, FocusOrder* order);

// The modifier keys and mouse buttons held now.
TShiftState ShiftNow();

// For the window procedures of controls: Tab and Shift+Tab move the
// keyboard to the next or previous control in the form's order. True when
// the message was Tab's and has been handled.
bool HandleTab(HWND hwnd, UINT message, WPARAM wParam);
// Moves the keyboard from the control whose window is, or holds, `from`.
void MoveFocusFrom(HWND from, bool forward);

// The common part of a control's peer, over the neutral kind Base.
template <class Base>
class WindowPeer : public Base, public ChildWindow {
 public:
  WindowPeer() = default;
  ~WindowPeer() override { DestroyControl(hwnd_, subclass_); }
  WindowPeer(const WindowPeer&) = delete;
  WindowPeer& operator=(const WindowPeer&) = delete;

  HWND Hwnd() const override { return hwnd_; }

  Bounds GetBounds() const override {
    RECT r{};
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  void SetBounds(const Bounds& b) override { MoveWindow(hwnd_, b.left, b.top, b.width, b.height, TRUE); }
  void SetVisible(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
  void SetEnabled(bool enabled) override { EnableWindow(hwnd_, enabled); }

 protected:
  void Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, const Win32Parent& parent,
              SUBCLASSPROC subclass = nullptr) {
    subclass_ = subclass;
    hwnd_ = CreateControl(windowClass, style, exStyle, parent, this, subclass);
  }

 private:
  HWND hwnd_ = nullptr;
  SUBCLASSPROC subclass_ = nullptr;
};

}  // namespace vcl::win32
