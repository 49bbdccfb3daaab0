#pragma once
// The Win32 backend's kinds behind the neutral peers: each control is one
// child window of its parent's window, made by the wide calls, and goes
// with its peer. A control placed in a parent that has not been shown yet
// waits for it (win32_parent.h): the peer keeps what it is given, and its
// window is made with it.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/peers.h"
#include "platform/vcl/shift_state.h"
#include "platform/vcl/win32/win32_parent.h"

namespace vcl::win32 {

inline Win32Parent& Win32Of(ParentPeer& parent) { return static_cast<Win32Parent&>(parent); }

// What every control's peer has: its window, and what its parent passes on
// to it of the notifications that stock controls send their parent.
class ChildWindow {
 public:
  virtual ~ChildWindow() = default;
  // The window, made first if it waits.
  virtual HWND Hwnd() const = 0;
  // Whether the window has been made: one that waits is not on the screen.
  virtual bool Made() const = 0;
  // WM_COMMAND with this notification code, about this control.
  virtual void Command(WORD /*code*/) {}
};

// The peer of a control's window; null for another window.
ChildWindow* ChildOf(HWND hwnd);

// For the window procedures of parents: a WM_COMMAND about one of their
// controls goes to its peer. False for any other WM_COMMAND.
bool PassCommandOn(WPARAM wParam, LPARAM lParam);

// A control's window, at its bounds and with its text: raised above its
// siblings (a new child window starts at the bottom), clipped by them, in
// the form's font, and known as the peer's. Its window procedure is wrapped
// by `subclass` when one is given, which receives the peer as its
// reference data. `made` holds the window as soon as it exists, before the
// peer hears of it; null if the system makes none.
void CreateControl(const wchar_t* windowClass, DWORD style, DWORD exStyle, const Win32Parent& parent,
                   ChildWindow* peer, SUBCLASSPROC subclass, const Bounds& bounds, const std::wstring& text,
                   HWND& made);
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

// The common part of a control's peer, over the neutral kind Base: its
// bounds, visibility, enabled state and text are kept while the window
// waits, and given to it as it is made; other work on the window waits
// with it (WhenMade).
template <class Base>
class WindowPeer : public Base, public ChildWindow, private WaitingWindow {
 public:
  WindowPeer() = default;
  ~WindowPeer() override {
    if (hwnd_) {
      DestroyControl(hwnd_, subclass_);
    } else if (parent_) {
      parent_->Forget(*this);
    }
  }
  WindowPeer(const WindowPeer&) = delete;
  WindowPeer& operator=(const WindowPeer&) = delete;

  HWND Hwnd() const override {
    if (!hwnd_ && parent_) parent_->MakeWaiting();
    return hwnd_;
  }
  bool Made() const override { return hwnd_ != nullptr; }

  Bounds GetBounds() const override {
    if (!hwnd_) return bounds_;
    RECT r{};
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  void SetBounds(const Bounds& b) override {
    bounds_ = b;
    if (hwnd_) MoveWindow(hwnd_, b.left, b.top, b.width, b.height, TRUE);
  }
  void SetVisible(bool visible) override {
    visible_ = visible;
    if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
  }
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    if (hwnd_) EnableWindow(hwnd_, enabled);
  }

 protected:
  // Makes the window, or lets it wait for its parent. WS_VISIBLE in the
  // style is the control's visibility until SetVisible.
  void Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, Win32Parent& parent,
              SUBCLASSPROC subclass = nullptr) {
    class_ = windowClass;
    style_ = style & ~WS_VISIBLE;
    exStyle_ = exStyle;
    visible_ = (style & WS_VISIBLE) != 0;
    subclass_ = subclass;
    parent_ = &parent;
    if (parent.Waits()) {
      parent.Wait(*this);
    } else {
      MakeWindow();
    }
  }
  // What a peer does as its window is made, before the work that waited.
  virtual void WindowMade() {}
  // Work on the window: done now, or as soon as it is made.
  void WhenMade(std::function<void()> work) {
    if (hwnd_) {
      work();
    } else {
      waitingWork_.push_back(std::move(work));
    }
  }
  void SetTextOfWindow(std::wstring text) {
    if (hwnd_) {
      SetWindowTextW(hwnd_, text.c_str());
    } else {
      text_ = std::move(text);
    }
  }
  // A new size; the place stays.
  void Resize(int width, int height) {
    bounds_.width = width;
    bounds_.height = height;
    if (hwnd_) SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  bool Visible() const { return visible_; }

 private:
  void MakeWindow() override {
    const DWORD style = style_ | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
    CreateControl(class_, style, exStyle_, *parent_, this, subclass_, bounds_, text_, hwnd_);
    text_.clear();
    if (!hwnd_) return;
    WindowMade();
    std::vector<std::function<void()>> work;
    work.swap(waitingWork_);
    for (const auto& step : work) step();
  }
  void ParentGone() override { parent_ = nullptr; }

  HWND hwnd_ = nullptr;
  Win32Parent* parent_ = nullptr;
  const wchar_t* class_ = nullptr;
  DWORD style_ = 0;
  DWORD exStyle_ = 0;
  SUBCLASSPROC subclass_ = nullptr;
  Bounds bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  std::wstring text_;
  std::vector<std::function<void()>> waitingWork_;
};

}  // namespace vcl::win32
