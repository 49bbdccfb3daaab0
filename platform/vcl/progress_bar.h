#pragma once
#include "platform/vcl/control.h"
#include "platform/vcl/progress_range.h"

// A progress bar with a range and a position (progress_range.h). A change
// schedules a repaint and never forces one, so a timer tick that moves the
// bar costs no painting of its own.
class TProgressBar : public TControl {
 public:
  explicit TProgressBar(TContainer& parent);
  int Min() const { return range_.min; }
  int Max() const { return range_.max; }
  int Position() const { return range_.position; }
  void SetMax(int max);
  void SetPosition(int position);

 private:
  void Show();
  ProgressRange range_;
};
