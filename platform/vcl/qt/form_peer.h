/*
 * Carries the form's calls to its window and the window's own events back to the form. The
 * designed outer bounds are kept in bounds_, because the frame's size may become known only after
 * the window is shown. SetBounds and Show fit the window to them at once, and FitFrameOnceKnown
 * does so again when a frame first appears.
 */
#pragma once
// The form as a Qt main window, its central widget the client area.
#include <QMainWindow>
#include <memory>

#include "platform/vcl/peers.h"
#include "platform/vcl/qt/qt_peer.h"

class TForm;

namespace vcl::qt {

class FormPeerQt : public FormPeer {
 public:
  explicit FormPeerQt(TForm& owner);
  ~FormPeerQt() override;

  QMainWindow* Window() const { return window_.get(); }
  QWidget* ClientWidget() const { return client_.Widget(); }

  void SetCaption(const AnsiString& caption) override;
  void SetBounds(const Bounds& bounds) override;
  // For a window, pos() counts the frame, as the bounds do.
  int Left() const override { return window_->pos().x(); }
  int Top() const override { return window_->pos().y(); }
  void SetStayOnTop(bool onTop) override;
  void SetFontPixels(int pixels) override;
  void SetIcon(const char* const* xpm) override;
  void SetTabOrder(const std::vector<ControlPeer*>& order) override;
  void Show() override;
  void Close() override;
  NativeHandle Handle() const override { return static_cast<NativeHandle>(window_->winId()); }
  ParentPeer& Client() override { return client_; }
  std::unique_ptr<MenuBarPeer> MakeMenuBar() override;

  // From the window.
  void Closing();
  void FitFrameOnceKnown();

 private:
  void FitFrame();
  QMargins FrameMargins() const;

  TForm& owner_;
  std::unique_ptr<QMainWindow> window_;
  // Its widget becomes the window's central widget, which the window then owns.
  QtParent client_;
  QRect bounds_;
  // Set before the fitting starts, since the resize and move it makes can call FitFrameOnceKnown
  // again.
  bool frameFitted_ = false;
};

}  // namespace vcl::qt
