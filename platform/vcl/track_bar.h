#pragma once
#include <QSlider>

#include "platform/vcl/control.h"

// A horizontal track bar with a tick mark at every value, below the bar.
class TTrackBar : public TControl {
 public:
  explicit TTrackBar(QWidget* parent);
  int Min() const { return slider()->minimum(); }
  int Max() const { return slider()->maximum(); }
  int Position() const { return slider()->value(); }
  void SetRange(int min, int max) { slider()->setRange(min, max); }
  void SetPosition(int position) { slider()->setValue(position); }

 private:
  QSlider* slider() const { return static_cast<QSlider*>(widget_); }
};
