#pragma once
#include "platform/text/ansi_string.h"
#include "platform/vcl/control.h"

class TButton : public TControl {
 public:
  explicit TButton(TContainer& parent);
  const AnsiString& Caption() const { return caption_; }
  void SetCaption(const AnsiString& caption);
  void SetBold(bool bold);
  bool Bold() const { return bold_; }

  // Performs the click from code: the handler runs as if the button had
  // been pressed, shown or not, and its failures go to the caller.
  void Click();

  TNotifyEvent OnClick;

 private:
  AnsiString caption_;
  bool bold_ = false;
};
