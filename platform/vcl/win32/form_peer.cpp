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

FormPeerWin32::FormPeerWin32(TForm& owner) : owner_(owner), client_([this] { Hwnd(); }, &fonts_) {}

FormPeerWin32::~FormPeerWin32() {
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    SetFocusOrder(hwnd_, nullptr);
    DestroyWindow(hwnd_);
  } else if (menuBar_) {
    DestroyMenu(menuBar_);
  }
  if (fonts_.normal) DeleteObject(fonts_.normal);
  if (fonts_.bold) DeleteObject(fonts_.bold);
  if (icon_) DestroyIcon(icon_);
}

HWND FormPeerWin32::Hwnd() const {
  if (!hwnd_) MakeWindow();
  return hwnd_;
}

// The window's rectangle holds its frame, as the bounds do. The
// application's icon is the class's, which the window is made with; under
// Wine each icon given to a window afterwards is drawn anew for the X server.
void FormPeerWin32::MakeWindow() const {
  const wchar_t* type = WindowClass(L"TessarinForm", Procedure, 0, DefaultIcon());
  hwnd_ = CreateWindowExW(stayOnTop_ ? WS_EX_TOPMOST : 0, type, caption_.c_str(),
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, bounds_.left, bounds_.top, bounds_.width,
                          bounds_.height, nullptr, menuBar_, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) throw WindowSystemError(LastWindowsError());
  // In the window's user data, as the controls keep theirs.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetFocusOrder(hwnd_, const_cast<FormPeerWin32*>(this));
  client_.SetHwnd(hwnd_);
  if (Icon() != reinterpret_cast<HICON>(GetClassLongPtrW(hwnd_, GCLP_HICON))) SetIconOf(Icon());
}

HICON FormPeerWin32::Icon() const { return icon_ ? icon_ : DefaultIcon(); }

void FormPeerWin32::SetIconOf(HICON icon) const {
  if (!icon) return;
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void FormPeerWin32::SetCaption(const AnsiString& caption) {
  caption_ = cp1251::ToWide(caption);
  if (hwnd_) SetWindowTextW(hwnd_, caption_.c_str());
}

void FormPeerWin32::SetBounds(const Bounds& b) {
  bounds_ = b;
  if (hwnd_) MoveWindow(hwnd_, b.left, b.top, b.width, b.height, TRUE);
}

int FormPeerWin32::Left() const {
  if (!hwnd_ && bounds_.left != CW_USEDEFAULT) return bounds_.left;
  RECT r{};
  GetWindowRect(Hwnd(), &r);
  return r.left;
}

int FormPeerWin32::Top() const {
  if (!hwnd_ && bounds_.left != CW_USEDEFAULT) return bounds_.top;
  RECT r{};
  GetWindowRect(Hwnd(), &r);
  return r.top;
}

void FormPeerWin32::SetStayOnTop(bool onTop) {
  stayOnTop_ = onTop;
  if (hwnd_) {
    SetWindowPos(hwnd_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void FormPeerWin32::SetFontPixels(int pixels) {
  HFONT oldNormal = fonts_.normal, oldBold = fonts_.bold;
  fonts_.normal = MakeFont(pixels, FW_NORMAL);
  fonts_.bold = MakeFont(pixels, FW_BOLD);
  // Controls made before take the new font too; those that wait take it
  // as they are made.
  if (hwnd_) EnumChildWindows(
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

// The application's own picture is the application's icon.
void FormPeerWin32::SetIcon(const char* const* xpm) {
  HICON icon = IsDefaultIconOf(xpm) ? nullptr : IconOfXpm(xpm);
  if (!icon && !IsDefaultIconOf(xpm)) return;
  HICON old = icon_;
  icon_ = icon;
  if (hwnd_) SetIconOf(Icon());
  if (old) DestroyIcon(old);
}

void FormPeerWin32::SetMenuBar(HMENU bar) {
  menuBar_ = bar;
  if (hwnd_) SetMenu(hwnd_, bar);
}

void FormPeerWin32::DrawMenuBarAgain() {
  if (hwnd_) DrawMenuBar(hwnd_);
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
  // A control that waits is in a panel never shown: it takes no keyboard.
  for (int i = 0; i < count; ++i) {
    const ChildWindow& peer = *tabOrder_[static_cast<std::size_t>(i)];
    if (peer.Made() && (peer.Hwnd() == from || IsChild(peer.Hwnd(), from))) at = i;
  }
  for (int step = 1; step <= count; ++step) {
    const int i = ((at + (forward ? step : -step)) % count + count) % count;
    const ChildWindow& peer = *tabOrder_[static_cast<std::size_t>(i)];
    if (!peer.Made()) continue;
    HWND control = peer.Hwnd();
    if (IsWindowVisible(control) && IsWindowEnabled(control)) {
      SetFocus(control);
      return;
    }
  }
}

// The window is shown as soon as it is made, with its frame, menu bar and
// face; the controls that wait are made right after, before it first
// paints, and so are in place as it does.
void FormPeerWin32::Show() {
  ShowWindow(Hwnd(), SW_SHOWNORMAL);
  client_.Shown();
  if (stayOnTop_) SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd_);
  UpdateWindow(hwnd_);
}

void FormPeerWin32::Close() { SendMessageW(Hwnd(), WM_CLOSE, 0, 0); }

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
