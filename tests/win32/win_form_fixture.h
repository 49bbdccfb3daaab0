#pragma once
// The window on the Win32 backend, shown under Wine, driven from the X side
// as a person would: keys and clicks through xdotool.
#include <windows.h>

#include <string>

#include "platform/vcl/win32/win32_access.h"
#include "window_fixture.h"
#include "x_side.h"

class WinForm : public FormFixture {
 protected:
  void SetUp() override {
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(Hwnd()) != FALSE; }));
    window = XWindowNamed("^Tessarin \\(");
    ASSERT_FALSE(window.empty()) << "the window is on the X server";
    // With no window manager the keyboard goes where the X server puts its
    // focus, or else to the window under the pointer: the window takes
    // both, the pointer resting on the status line, where nothing reacts.
    POINT rest{300, 140};
    ClientToScreen(Hwnd(), &rest);
    RunOnX("xdotool windowfocus " + window + " mousemove " + std::to_string(rest.x) + " " + std::to_string(rest.y));
    Pump(200);
  }

  void TearDown() override {
    // A window closed by its test leaves the quit of the message loop
    // behind; it would end the next test's message boxes at once.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  HWND Hwnd() const { return Win32Window(*form); }
  static HWND Hwnd(const TControl& control) { return Win32Window(control); }

  // Keys by their X names, one after the other, as xdotool types them.
  void Keys(const std::string& keys) {
    RunOnX("xdotool key --delay 120 " + keys);
    Pump(300);
  }
  // A click at a place of a control's client area.
  void Click(HWND control, int x, int y, int button = 1, int repeat = 1) {
    POINT at{x, y};
    ClientToScreen(control, &at);
    RunOnX("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click --repeat " +
           std::to_string(repeat) + " --delay 80 " + std::to_string(button));
    Pump(300);
  }
  void ClickMiddle(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    Click(control, static_cast<int>(r.right) / 2, static_cast<int>(r.bottom) / 2);
  }

  std::string window;  // the X window's id
};
