// A panel: a window class of its own, raised, its caption in the middle,
// the parent of the controls placed on it.
#include <windowsx.h>

#include "platform/text/cp1251.h"
#include "platform/vcl/panel.h"
#include "platform/vcl/win32/guard.h"
#include "platform/vcl/win32/win32_peer.h"
#include "platform/vcl/win32/window_class.h"

namespace vcl::win32 {

namespace {

class PanelPeerWin32 : public WindowPeer<PanelPeer> {
 public:
  PanelPeerWin32(Win32Parent& parent, TPanel& owner)
      : owner_(owner), inside_([this] { Hwnd(); }, &parent.Fonts()) {
    Create(WindowClass(L"TessarinPanel", Procedure), WS_VISIBLE | WS_CLIPCHILDREN, 0, parent);
  }
  void SetCaption(const AnsiString& caption) override {
    caption_ = cp1251::ToWide(caption);
    if (Made()) InvalidateRect(Hwnd(), nullptr, TRUE);
  }
  ParentPeer& Inside() override { return inside_; }
  // The controls that wait are made before the panel is first shown, so
  // that they are in place as it paints.
  void SetVisible(bool visible) override {
    if (visible && Made()) inside_.Shown();
    WindowPeer::SetVisible(visible);
  }

 private:
  void WindowMade() override {
    inside_.SetHwnd(Hwnd());
    if (Visible()) inside_.Shown();
  }

  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    auto* peer = static_cast<PanelPeerWin32*>(ChildOf(hwnd));
    if (!peer) return DefWindowProcW(hwnd, message, w, l);
    return Guard([&] { return peer->Handle(message, w, l); });
  }

  LRESULT Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        RECT area;
        GetClientRect(Hwnd(), &area);
        DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);
        if (!caption_.empty()) {
          HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
          SetBkMode(dc, TRANSPARENT);
          SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
          DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &area,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
          if (old) SelectObject(dc, old);
        }
        EndPaint(Hwnd(), &paint);
        return 0;
      }
      case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(w);
        if (LOWORD(l)) InvalidateRect(Hwnd(), nullptr, TRUE);
        return 0;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
      case WM_MOUSEMOVE: {
        TShiftState shift;
        if (w & MK_SHIFT) shift.Add(TShiftFlag::Shift);
        if (w & MK_CONTROL) shift.Add(TShiftFlag::Ctrl);
        if (w & MK_LBUTTON) shift.Add(TShiftFlag::Left);
        if (w & MK_RBUTTON) shift.Add(TShiftFlag::Right);
        if (w & MK_MBUTTON) shift.Add(TShiftFlag::Middle);
        if (GetKeyState(VK_MENU) < 0) shift.Add(TShiftFlag::Alt);
        owner_.MouseMoved(shift, GET_X_LPARAM(l), GET_Y_LPARAM(l));
        return 0;
      }
      case WM_COMMAND:
        if (PassCommandOn(w, l)) return 0;
        break;
    }
    return DefWindowProcW(Hwnd(), message, w, l);
  }

  TPanel& owner_;
  Win32Parent inside_;
  std::wstring caption_;
  HFONT font_ = nullptr;
};

}  // namespace

}  // namespace vcl::win32

std::unique_ptr<vcl::PanelPeer> vcl::MakePanelPeer(ParentPeer& parent, TPanel& owner) {
  return std::make_unique<win32::PanelPeerWin32>(win32::Win32Of(parent), owner);
}
