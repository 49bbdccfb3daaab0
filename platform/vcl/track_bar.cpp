#include "platform/vcl/track_bar.h"

TTrackBar::TTrackBar(QWidget* parent) : TControl(new QSlider(Qt::Horizontal, parent)) {
  slider()->setTickPosition(QSlider::TicksBelow);
  slider()->setTickInterval(1);
  slider()->setSingleStep(1);
  slider()->setPageStep(1);
}
