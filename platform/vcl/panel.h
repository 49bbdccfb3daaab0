#pragma once
#include <functional>

#include "platform/text/ansi_string.h"
#include "platform/vcl/control.h"
#include "platform/vcl/shift_state.h"

// A raised panel with its caption in the middle; children cover the caption.
class TPanel : public TControl, public TContainer {
 public:
  // The pointer's position in the panel's client pixels.
  using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

  explicit TPanel(TContainer& parent);
  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& caption);
  vcl::ParentPeer& ParentOfChildren() override;

  TMouseMoveEvent OnMouseMove;

  // From the backend: the pointer moved over the panel.
  void MouseMoved(TShiftState shift, int x, int y);

 private:
  AnsiString caption_;
};
