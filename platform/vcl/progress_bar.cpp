#include "vcl/progress_bar.h"

#include <algorithm>

#include "errors/exceptions.h"

namespace {
void RefuseOutOfRange() { throw EInvalidOperation("TProgressBar property out of range"); }
}  // namespace

TProgressBar::TProgressBar(QWidget* parent) : TControl(new QProgressBar(parent)) {
  bar()->setTextVisible(false);
  Update();
}

void TProgressBar::SetMax(int max) {
  if (max < min_) RefuseOutOfRange();
  max_ = max;
  Update();
}

void TProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  Update();
}

void TProgressBar::Update() {
  position_ = std::clamp(position_, min_, max_);
  // Qt shows a busy bar for an empty range; an empty range here is a bar at 0.
  bar()->setRange(min_, std::max(max_, min_ + 1));
  bar()->setValue(position_);
}
