#pragma once
#include "platform/vcl/control.h"

// A progress bar with a range and a position. A maximum below the minimum is
// refused; a position outside the range is held at its nearest end. A change
// schedules a repaint and never forces one, so a timer tick that moves the
// bar costs no painting of its own.
class TProgressBar : public TControl {
 public:
  explicit TProgressBar(TContainer& parent);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMax(int max);
  void SetPosition(int position);

 private:
  void Update();
  const int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};
