#pragma once
#include "platform/text/ansi_string.h"
#include "platform/vcl/control.h"

// A text on the window. A label of fixed size keeps its size whatever its
// text; the others size themselves to their caption.
class TLabel : public TControl {
 public:
  explicit TLabel(TContainer& parent);
  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& caption);
  void SetAutoSize(bool autoSize);

 private:
  AnsiString caption_;
  bool autoSize_ = true;
};
