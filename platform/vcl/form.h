#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/text/ansi_string.h"
#include "platform/vcl/control.h"

// A top-level window with a menu bar and a client area for its controls.
// Closing it, however that is asked for, runs OnClose once.
class TForm : public TObject, public TContainer {
 public:
  using TCloseEvent = std::function<void(TObject* Sender)>;

  TForm();
  ~TForm() override;

  vcl::FormPeer& Peer() const { return *peer_; }
  // The client area, where the controls are placed.
  vcl::ParentPeer& ParentOfChildren() override { return peer_->Client(); }

  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& caption);
  // Position and size in screen pixels, frame included.
  void SetBounds(int left, int top, int width, int height);
  int Left() const { return peer_->Left(); }
  int Top() const { return peer_->Top(); }
  // The bounds last set, as the window was designed to be: where a
  // compositor places its windows itself, not where the window is.
  const vcl::Bounds& DesignedBounds() const { return designed_; }
  void SetStayOnTop(bool onTop);
  bool StayOnTop() const { return stayOnTop_; }
  // The font of the window, every control and the menus: sans-serif, so
  // many pixels high.
  void SetFontPixels(int pixels);
  int FontPixels() const { return fontPixels_; }
  // The window's icon, as the lines of an XPM picture.
  void SetIcon(const char* const* xpm) { peer_->SetIcon(xpm); }

  // The order in which Tab moves the keyboard through the controls; the
  // form keeps it.
  void SetTabOrder(std::initializer_list<TControl*> order);
  const std::vector<TControl*>& TabOrder() const { return tabOrder_; }

  void Show() { peer_->Show(); }
  // Asks the window to close; OnClose runs, then the window closes.
  void Close() { peer_->Close(); }
  bool Closed() const { return closed_; }

  // The window as the system names it.
  vcl::NativeHandle Handle() const { return peer_->Handle(); }

  TCloseEvent OnClose;

  // From the backend: the window is about to close. OnClose runs the
  // first time only.
  void Closing();

 private:
  std::unique_ptr<vcl::FormPeer> peer_;
  AnsiString caption_;
  vcl::Bounds designed_;
  std::vector<TControl*> tabOrder_;
  bool stayOnTop_ = false;
  int fontPixels_ = 0;
  bool closed_ = false;
};
