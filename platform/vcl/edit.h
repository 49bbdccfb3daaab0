#pragma once
#include <functional>

#include "platform/text/ansi_string.h"
#include "platform/vcl/control.h"
#include "platform/vcl/shift_state.h"

// A one-line edit field without an input mask or a length limit.
class TMaskEdit : public TControl {
 public:
  // Key is the Windows virtual-key code of the key pressed.
  using TKeyEvent = std::function<void(TObject* Sender, unsigned short& Key, TShiftState Shift)>;

  explicit TMaskEdit(TContainer& parent);
  AnsiString Text() const;
  void SetText(const AnsiString& text);
  void SetFocus();

  TKeyEvent OnKeyDown;

  // From the backend: a key went down in the field, before the field takes
  // it; key is its virtual-key code, 0 for a key without one.
  void KeyDown(unsigned short key, TShiftState shift);
};
