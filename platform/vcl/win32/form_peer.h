#pragma once
// The form: a top-level window of a class of its own, whose client area
// holds the controls, with the menu bar and the order of Tab. The window is
// made when it is first shown or first needed, at the bounds, with the
// caption, stacking, icon and menu bar given to it meanwhile, as a minimal
// window is made; its controls wait until it is shown (win32_parent.h).
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/peers.h"
#include "platform/vcl/win32/win32_peer.h"

class TForm;
class TMenuItem;

namespace vcl::win32 {

class FormPeerWin32 : public FormPeer, public FocusOrder {
 public:
  explicit FormPeerWin32(TForm& owner);
  ~FormPeerWin32() override;
  FormPeerWin32(const FormPeerWin32&) = delete;
  FormPeerWin32& operator=(const FormPeerWin32&) = delete;

  // The window, made first if it waits.
  HWND Hwnd() const;

  void SetCaption(const AnsiString& caption) override;
  void SetBounds(const Bounds& bounds) override;
  int Left() const override;
  int Top() const override;
  void SetStayOnTop(bool onTop) override;
  void SetFontPixels(int pixels) override;
  void SetIcon(const char* const* xpm) override;
  void SetTabOrder(const std::vector<ControlPeer*>& order) override;
  void Show() override;
  void Close() override;
  NativeHandle Handle() const override { return reinterpret_cast<NativeHandle>(Hwnd()); }
  ParentPeer& Client() override { return client_; }
  std::unique_ptr<MenuBarPeer> MakeMenuBar() override;

  void MoveFocusFrom(HWND from, bool forward) override;

  // The menu's commands: each item of the menu has an identifier of its own.
  UINT AddCommand(TMenuItem& item);
  void RemoveCommand(UINT id) { commands_.erase(id); }
  // The menu bar, on the window now or as it is made; drawn again once the
  // window is there.
  void SetMenuBar(HMENU bar);
  void DrawMenuBarAgain();

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  void MakeWindow() const;
  // Its own icon, or else the application's.
  HICON Icon() const;
  void SetIconOf(HICON icon) const;

  TForm& owner_;
  FormFonts fonts_;
  // Made when first needed, from what the form was given meanwhile.
  mutable HWND hwnd_ = nullptr;
  mutable Win32Parent client_;
  std::wstring caption_;
  Bounds bounds_{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
  HMENU menuBar_ = nullptr;
  HICON icon_ = nullptr;  // of a picture other than the application's
  bool stayOnTop_ = false;
  HWND lastFocus_ = nullptr;
  std::vector<ChildWindow*> tabOrder_;
  std::map<UINT, TMenuItem*> commands_;
  UINT nextCommand_ = 100;
};

}  // namespace vcl::win32
