#include "platform/vcl/win32/form_peer.h"

#include "platform/errors/system_error.h"
#include "platform/text/cp1251.h"
#include "platform/vcl/form.h"
#include "platform/vcl/menu.h"
#include "platform/vcl/program.h"
#include "platform/vcl/win32/guard.h"
#include "platform/vcl/win32/window_class.h"
#include "platform/vcl/win32/window_face.h"
#include "platform/vcl/win32/xpm_icon.h"

namespace vcl::win32 {

namespace {

HFONT MakeFont(int pixels, int weight) {
  LOGFONTW font{};
  font.lfHeight = -pixels;
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  WindowFace().copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

}  // namespace

FormPeerWin32::FormPeerWin32(TForm& owner) : owner_(owner), client_(nullptr, &fonts_) {
  hwnd_ = CreateWindowExW(0, WindowClass(L"TessarinForm", Procedure), L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) throw WindowSystemError(LastWindowsError());
  // In the window's user data, as the controls keep theirs.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetFocusOrder(hwnd_, this);
  client_.SetHwnd(hwnd_);
  if (HICON icon = DefaultIcon()) {
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
}

FormPeerWin32::~FormPeerWin32() {
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  SetFocusOrder(hwnd_, nullptr);
  DestroyWindow(hwnd_);
  if (fonts_.normal) DeleteObject(fonts_.normal);
  if (fonts_.bold) DeleteObject(fonts_.bold);
  if (icon_) DestroyIcon(icon_);
}

void FormPeerWin32::SetCaption(const AnsiString& caption) { SetWindowTextW(hwnd_, cp1251::ToWide(caption).c_str()); }

// The window's rectangle holds its frame, as the bounds do.
void FormPeerWin32::SetBounds(const Bounds& b) { MoveWindow(hwnd_, b.left, b.top, b.width, b.height, TRUE); }

int FormPeerWin32::Left() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return r.left;
}

int FormPeerWin32::Top() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return r.top;
}

void FormPeerWin32::SetStayOnTop(bool onTop) {
  stayOnTop_ = onTop;
  SetWindowPos(hwnd_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void FormPeerWin32::SetFontPixels(int pixels) {
  HFONT oldNormal = fonts_.normal, oldBold = fonts_.bold;
  fonts_.normal = MakeFont(pixels, FW_NORMAL);
  fonts_.bold = MakeFont(pixels, FW_BOLD);
  // Controls made before take the new font too.
  EnumChildWindows(
      hwnd_,
      [](HWND child, LPARAM fonts) -> BOOL {
        const auto* f = reinterpret_cast<const FormFonts*>(fonts);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(f->normal), TRUE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&fonts_));
  if (oldNormal) DeleteObject(oldNormal);
  if (oldBold) DeleteObject(oldBold);
}

void FormPeerWin32::SetIcon(const char* const* xpm) {
  HICON icon = IconOfXpm(xpm);
  if (!icon) return;
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  if (icon_) DestroyIcon(icon_);
  icon_ = icon;
}

void FormPeerWin32::SetTabOrder(const std::vector<ControlPeer*>& order) {
  tabOrder_.clear();
  for (ControlPeer* peer : order) {
    if (auto* child = dynamic_cast<ChildWindow*>(peer)) tabOrder_.push_back(child);
  }
}

// The next control in the order that can take the keyboard: shown, with
// every panel round it shown, and enabled.
void FormPeerWin32::MoveFocusFrom(HWND from, bool forward) {
  const int count = static_cast<int>(tabOrder_.size());
  if (count == 0) return;
  int at = forward ? -1 : count;
  for (int i = 0; i < count; ++i) {
    HWND control = tabOrder_[static_cast<std::size_t>(i)]->Hwnd();
    if (control == from || IsChild(control, from)) at = i;
  }
  for (int step = 1; step <= count; ++step) {
    const int i = ((at + (forward ? step : -step)) % count + count) % count;
    HWND control = tabOrder_[static_cast<std::size_t>(i)]->Hwnd();
    if (IsWindowVisible(control) && IsWindowEnabled(control)) {
      SetFocus(control);
      return;
    }
  }
}

void FormPeerWin32::Show() {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  if (stayOnTop_) SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd_);
  UpdateWindow(hwnd_);
}

void FormPeerWin32::Close() { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }

UINT FormPeerWin32::AddCommand(TMenuItem& item) {
  const UINT id = nextCommand_++;
  commands_[id] = &item;
  return id;
}

LRESULT CALLBACK FormPeerWin32::Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  auto* peer = reinterpret_cast<FormPeerWin32*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!peer) return DefWindowProcW(hwnd, message, w, l);
  return Guard([&] { return peer->Handle(message, w, l); });
}

LRESULT FormPeerWin32::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND:
      if (PassCommandOn(w, l)) return 0;
      if (l == 0 && HIWORD(w) == 0) {
        const auto it = commands_.find(LOWORD(w));
        if (it != commands_.end()) Fire(it->second->OnClick, it->second);
        return 0;
      }
      break;
    case WM_CLOSE:
      // The window is hidden, not destroyed: it goes with its form. As the
      // application's main window, its closing ends the message loop.
      owner_.Closing();
      ShowWindow(hwnd_, SW_HIDE);
      PostQuitMessage(0);
      return 0;
    case WM_ACTIVATE:
      // The keyboard comes back to the control that had it.
      if (LOWORD(w) == WA_INACTIVE) {
        HWND focus = GetFocus();
        lastFocus_ = focus && IsChild(hwnd_, focus) ? focus : nullptr;
      } else if (lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (w == VK_TAB) {
        MoveFocusFrom(hwnd_, GetKeyState(VK_SHIFT) >= 0);
        return 0;
      }
      break;
  }
  return DefWindowProcW(hwnd_, message, w, l);
}

}  // namespace vcl::win32

std::unique_ptr<vcl::FormPeer> vcl::MakeFormPeer(TForm& owner) { return std::make_unique<win32::FormPeerWin32>(owner); }
