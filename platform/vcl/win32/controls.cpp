// What the controls of every kind share: their window, their peer, their
// font, their place among their siblings, and Tab.
#include "platform/vcl/win32/win32_peer.h"
#include "platform/vcl/win32/window_class.h"

namespace vcl::win32 {

namespace {

constexpr wchar_t kFormProperty[] = L"Tessarin.FocusOrder";

}  // namespace

// The peer rides in the window's user data, which the window procedures
// read on every message: a window property would cost a trip to the system
// each time (under Wine, one to its server). Only child windows hold a
// control's; the form keeps its own peer in its user data.
ChildWindow* ChildOf(HWND hwnd) {
  if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) == 0) return nullptr;
  return reinterpret_cast<ChildWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool PassCommandOn(WPARAM wParam, LPARAM lParam) {
  const auto control = reinterpret_cast<HWND>(lParam);
  if (!control) return false;
  ChildWindow* peer = ChildOf(control);
  if (!peer) return false;
  peer->Command(HIWORD(wParam));
  return true;
}

void CreateControl(const wchar_t* windowClass, DWORD style, DWORD exStyle, const Win32Parent& parent,
                   ChildWindow* peer, SUBCLASSPROC subclass, const Bounds& bounds, const std::wstring& text,
                   HWND& made) {
  LoadCommonControls();
  made = CreateWindowExW(exStyle, windowClass, text.c_str(), style | WS_CHILD | WS_CLIPSIBLINGS, bounds.left,
                         bounds.top, bounds.width, bounds.height, parent.Hwnd(), nullptr, GetModuleHandleW(nullptr),
                         nullptr);
  if (!made) return;
  const HWND hwnd = made;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
  if (subclass) SetWindowSubclass(hwnd, subclass, 0, reinterpret_cast<DWORD_PTR>(peer));
  if (parent.Fonts().normal) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(parent.Fonts().normal), FALSE);
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void DestroyControl(HWND hwnd, SUBCLASSPROC subclass) {
  if (!hwnd || !IsWindow(hwnd)) return;
  if (subclass) RemoveWindowSubclass(hwnd, subclass, 0);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  DestroyWindow(hwnd);
}

TShiftState ShiftNow() {
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift.Add(TShiftFlag::Shift);
  if (GetKeyState(VK_MENU) < 0) shift.Add(TShiftFlag::Alt);
  if (GetKeyState(VK_CONTROL) < 0) shift.Add(TShiftFlag::Ctrl);
  if (GetKeyState(VK_LBUTTON) < 0) shift.Add(TShiftFlag::Left);
  if (GetKeyState(VK_RBUTTON) < 0) shift.Add(TShiftFlag::Right);
  if (GetKeyState(VK_MBUTTON) < 0) shift.Add(TShiftFlag::Middle);
  return shift;
}

void SetFocusOrder(HWND form, FocusOrder* order) { SetPropW(form, kFormProperty, order); }

void MoveFocusFrom(HWND from, bool forward) {
  HWND form = GetAncestor(from, GA_ROOT);
  if (auto* order = static_cast<FocusOrder*>(GetPropW(form, kFormProperty))) order->MoveFocusFrom(from, forward);
}

bool HandleTab(HWND hwnd, UINT message, WPARAM wParam) {
  if (message == WM_KEYDOWN && wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
    MoveFocusFrom(hwnd, GetKeyState(VK_SHIFT) >= 0);
    return true;
  }
  return message == WM_CHAR && wParam == L'\t';
}

}  // namespace vcl::win32
