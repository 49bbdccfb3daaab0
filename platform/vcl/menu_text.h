#pragma once
// Menu captions as shown: each caption gets an access key, marked with '&'
// before it; a '&' of the caption's own is doubled.
#include "platform/text/ansi_string.h"

// The caption with its first letter as access key.
AnsiString MenuText(const AnsiString& caption);

// The access keys of one level of a menu (the bar, or one list): each
// caption takes its first letter or digit that no caption before it on the
// level has taken, whatever the case; a caption left without one shows no
// access key.
class AccessKeys {
 public:
  AnsiString Take(const AnsiString& caption);

 private:
  AnsiString taken_;  // upper case
};
