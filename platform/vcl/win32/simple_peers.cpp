// Labels, buttons, the one-line edit, the track bar and the progress bar:
// the system's stock and common controls.
#include <algorithm>
#include <string>

#include "platform/text/cp1251.h"
#include "platform/vcl/button.h"
#include "platform/vcl/edit.h"
#include "platform/vcl/win32/guard.h"
#include "platform/vcl/win32/win32_peer.h"

namespace vcl::win32 {

namespace {

// The size a text takes in a font, the system's when there is none: on a
// memory DC, which needs no window.
SIZE TextSize(HFONT font, const std::wstring& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  size.cy = metrics.tmHeight;
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  return size;
}

// Tab for the controls that have nothing else to wrap.
LRESULT CALLBACK TabOnly(HWND hwnd, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
  return Guard([&]() -> LRESULT {
    if (HandleTab(hwnd, message, w)) return 0;
    return DefSubclassProc(hwnd, message, w, l);
  });
}

// A label is in the form's normal font.
class LabelPeerWin32 : public WindowPeer<LabelPeer> {
 public:
  explicit LabelPeerWin32(Win32Parent& parent) : fonts_(parent.Fonts()) {
    Create(L"STATIC", WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, parent);
  }
  void SetCaption(const AnsiString& caption, bool autoSize) override {
    const std::wstring text = cp1251::ToWide(caption);
    if (autoSize) {
      const SIZE size = TextSize(fonts_.normal, text);
      Resize(size.cx, size.cy);
    }
    SetTextOfWindow(text);
  }

 private:
  const FormFonts& fonts_;
};

class ButtonPeerWin32 : public WindowPeer<ButtonPeer> {
 public:
  ButtonPeerWin32(Win32Parent& parent, TButton& owner) : owner_(owner), fonts_(parent.Fonts()) {
    Create(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, parent, TabOnly);
  }
  void SetCaption(const AnsiString& caption) override { SetTextOfWindow(cp1251::ToWide(caption)); }
  void SetBold(bool bold) override {
    WhenMade([this, bold] {
      SendMessageW(Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(bold ? fonts_.bold : fonts_.normal), TRUE);
    });
  }
  void Command(WORD code) override {
    if (code == BN_CLICKED) Fire(owner_.OnClick, &owner_);
  }

 private:
  TButton& owner_;
  const FormFonts& fonts_;
};

// The one-line edit: each key goes to the component before the field takes
// it, Enter too, which the field itself would only ring at.
LRESULT CALLBACK EditKeys(HWND hwnd, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR ref) {
  return Guard([&]() -> LRESULT {
    if (HandleTab(hwnd, message, w)) return 0;
    if (message == WM_KEYDOWN) reinterpret_cast<TMaskEdit*>(ref)->KeyDown(static_cast<unsigned short>(w), ShiftNow());
    if (message == WM_CHAR && (w == L'\r' || w == L'\n')) return 0;
    if (message == WM_CHAR && !cp1251::InCodePage(static_cast<wchar_t>(w))) w = L'?';
    return DefSubclassProc(hwnd, message, w, l);
  });
}

class EditPeerWin32 : public WindowPeer<EditPeer> {
 public:
  EditPeerWin32(Win32Parent& parent, TMaskEdit& owner) {
    Create(L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, parent, nullptr);
    WhenMade([this, &owner] { SetWindowSubclass(Hwnd(), EditKeys, 1, reinterpret_cast<DWORD_PTR>(&owner)); });
  }
  ~EditPeerWin32() override {
    if (Made()) RemoveWindowSubclass(Hwnd(), EditKeys, 1);
  }
  AnsiString Text() const override {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Hwnd())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Hwnd(), text.data(), static_cast<int>(text.size()))));
    return cp1251::FromWide(text);
  }
  void SetText(const AnsiString& text) override { SetTextOfWindow(cp1251::ToWide(text)); }
  void SetFocus() override { ::SetFocus(Hwnd()); }
};

class TrackBarPeerWin32 : public WindowPeer<TrackBarPeer> {
 public:
  explicit TrackBarPeerWin32(Win32Parent& parent) {
    Create(TRACKBAR_CLASSW, WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM, 0, parent, TabOnly);
  }
  void SetRange(int min, int max) override {
    WhenMade([this, min, max] {
      SendMessageW(Hwnd(), TBM_SETRANGEMIN, FALSE, min);
      SendMessageW(Hwnd(), TBM_SETRANGEMAX, TRUE, max);
      SendMessageW(Hwnd(), TBM_SETTICFREQ, 1, 0);
    });
  }
  int Position() const override { return static_cast<int>(SendMessageW(Hwnd(), TBM_GETPOS, 0, 0)); }
  void SetPosition(int position) override {
    WhenMade([this, position] { SendMessageW(Hwnd(), TBM_SETPOS, TRUE, position); });
  }
};

class ProgressBarPeerWin32 : public WindowPeer<ProgressBarPeer> {
 public:
  explicit ProgressBarPeerWin32(Win32Parent& parent) {
    Create(PROGRESS_CLASSW, WS_VISIBLE, 0, parent);
  }
  void Show(int min, int max, int position) override {
    WhenMade([this, min, max, position] { ShowNow(min, max, position); });
  }

 private:
  // An empty range is a bar at its start. The control draws itself at once
  // on each new position, which costs a tick of a long run most of its
  // time: a position is passed on only when the bar's filled part would
  // change by a pixel, as Qt's progress bar repaints.
  void ShowNow(int min, int max, int position) {
    const int shownMax = std::max(max, min + 1);
    const bool range = min != min_ || shownMax != max_;
    if (range) SendMessageW(Hwnd(), PBM_SETRANGE32, min, shownMax);
    const long long filled = Filled(min, shownMax, position);
    if (range || filled != filled_) SendMessageW(Hwnd(), PBM_SETPOS, position, 0);
    min_ = min;
    max_ = shownMax;
    filled_ = filled;
  }

  // The pixels of the bar's filled part.
  long long Filled(int min, int max, int position) const {
    RECT r{};
    GetClientRect(Hwnd(), &r);
    return (static_cast<long long>(position) - min) * (r.right - r.left) / (static_cast<long long>(max) - min);
  }

  int min_ = 0, max_ = 100;
  long long filled_ = 0;
};

}  // namespace

}  // namespace vcl::win32

using vcl::win32::Win32Of;

std::unique_ptr<vcl::LabelPeer> vcl::MakeLabelPeer(ParentPeer& parent) {
  return std::make_unique<win32::LabelPeerWin32>(Win32Of(parent));
}

std::unique_ptr<vcl::ButtonPeer> vcl::MakeButtonPeer(ParentPeer& parent, TButton& owner) {
  return std::make_unique<win32::ButtonPeerWin32>(Win32Of(parent), owner);
}

std::unique_ptr<vcl::EditPeer> vcl::MakeEditPeer(ParentPeer& parent, TMaskEdit& owner) {
  return std::make_unique<win32::EditPeerWin32>(Win32Of(parent), owner);
}

std::unique_ptr<vcl::TrackBarPeer> vcl::MakeTrackBarPeer(ParentPeer& parent) {
  return std::make_unique<win32::TrackBarPeerWin32>(Win32Of(parent));
}

std::unique_ptr<vcl::ProgressBarPeer> vcl::MakeProgressBarPeer(ParentPeer& parent) {
  return std::make_unique<win32::ProgressBarPeerWin32>(Win32Of(parent));
}
