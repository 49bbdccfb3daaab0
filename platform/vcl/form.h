#pragma once
#include <QMainWindow>
#include <functional>
#include <memory>

#include "platform/text/ansi_string.h"
#include "platform/vcl/object.h"

// A top-level window with a menu bar and a client area for its controls.
// Closing it, however that is asked for, runs OnClose once.
class TForm : public TObject {
 public:
  using TCloseEvent = std::function<void(TObject* Sender)>;

  TForm();
  ~TForm() override;

  QMainWindow* Window() const { return window_.get(); }
  // The client area that the controls are placed in.
  QWidget* Client() const { return client_; }

  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& caption);
  // Position and size in screen pixels, frame included. Where a window
  // manager adds its frame only once the window is shown, the window is
  // fitted again when the frame is first seen.
  void SetBounds(int left, int top, int width, int height);
  int Left() const { return window_->pos().x(); }
  int Top() const { return window_->pos().y(); }
  void SetStayOnTop(bool onTop);
  // The font of the window, every control and the menus: sans-serif, so
  // many pixels high.
  void SetFontPixels(int pixels);
  void SetIcon(const QIcon& icon);

  void Show();
  // Asks the window to close; OnClose runs, then the window closes.
  void Close();
  bool Closed() const { return closed_; }

  TCloseEvent OnClose;

 private:
  friend class FormWindow;
  void HandleClose();
  void FitFrame();
  void FitFrameOnceKnown();
  QMargins FrameMargins() const;

  std::unique_ptr<QMainWindow> window_;
  QWidget* client_;
  AnsiString caption_;
  QRect bounds_;
  bool closed_ = false;
  bool frameFitted_ = false;
};
