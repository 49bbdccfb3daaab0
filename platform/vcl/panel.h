#pragma once
#include <functional>

#include "platform/text/ansi_string.h"
#include "platform/vcl/control.h"

// A raised panel with its caption in the middle; children cover the caption.
class TPanel : public TControl {
 public:
  // The pointer's position in the panel's client pixels.
  using TMouseMoveEvent = std::function<void(TObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

  explicit TPanel(QWidget* parent);
  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& caption);

  TMouseMoveEvent OnMouseMove;

 private:
  friend class PanelWidget;
  AnsiString caption_;
};
