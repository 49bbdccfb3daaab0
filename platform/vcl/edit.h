#pragma once
#include <functional>

#include "platform/text/ansi_string.h"
#include "platform/vcl/control.h"

// A one-line edit field without an input mask or a length limit.
class TMaskEdit : public TControl {
 public:
  // Key is the Windows virtual-key code of the key pressed.
  using TKeyEvent = std::function<void(TObject* Sender, unsigned short& Key, Qt::KeyboardModifiers Shift)>;

  explicit TMaskEdit(QWidget* parent);
  AnsiString Text() const;
  void SetText(const AnsiString& text);
  void SetFocus();

  TKeyEvent OnKeyDown;

 private:
  friend class EditWidget;
};

// The Windows virtual-key code of a Qt key; 0 for a key without one here.
unsigned short VirtualKeyOf(int qtKey);
