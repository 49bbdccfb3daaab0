#include "platform/vcl/progress_bar.h"

#include <QPainter>
#include <QStyleOptionProgressBar>
#include <algorithm>

#include "platform/errors/exceptions.h"

namespace {

void RefuseOutOfRange() { throw EInvalidOperation(kProgressBarOutOfRange); }

// The bar drawn by the style, as the platform's own progress bar looks.
class BarWidget : public QWidget {
 public:
  explicit BarWidget(QWidget* parent) : QWidget(parent) {}
  // Qt shows a busy bar for an empty range; an empty range here is a bar at 0.
  void Set(int min, int max, int position) {
    const int shownMax = std::max(max, min + 1);
    if (min == min_ && shownMax == max_ && position == position_) return;
    min_ = min;
    max_ = shownMax;
    position_ = position;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStyleOptionProgressBar option;
    option.initFrom(this);
    option.minimum = min_;
    option.maximum = max_;
    option.progress = position_;
    option.textVisible = false;
    option.state |= QStyle::State_Horizontal;
    QPainter painter(this);
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
  }

 private:
  int min_ = 0, max_ = 100, position_ = 0;
};

}  // namespace

TProgressBar::TProgressBar(QWidget* parent) : TControl(new BarWidget(parent)) { Update(); }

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
  static_cast<BarWidget*>(widget_)->Set(min_, max_, position_);
}
