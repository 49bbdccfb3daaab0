// Labels, buttons, the track bar and the progress bar: Qt's own widgets.
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionProgressBar>
#include <algorithm>
#include <optional>

#include "platform/vcl/button.h"
#include "platform/vcl/qt/qt_peer.h"
#include "platform/vcl/qt/screen_text.h"

namespace vcl::qt {

namespace {

class LabelPeerQt : public WidgetPeer<LabelPeer> {
 public:
  // Painted opaque, in its parent's colour: a new text repaints the label
  // alone, never what lies beneath it.
  explicit LabelPeerQt(QWidget* parent) : WidgetPeer(new QLabel(parent)) {
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label()->setTextFormat(Qt::PlainText);
    label()->setAutoFillBackground(true);
  }
  // The same text again changes nothing, and is not converted.
  void SetCaption(const AnsiString& caption, bool autoSize) override {
    if (!shown_ || *shown_ != caption) {
      label()->setText(ToScreen(caption));
      shown_ = caption;
    }
    if (autoSize) label()->adjustSize();
  }

 private:
  QLabel* label() const { return static_cast<QLabel*>(Widget()); }
  std::optional<AnsiString> shown_;
};

class ButtonPeerQt : public WidgetPeer<ButtonPeer> {
 public:
  ButtonPeerQt(QWidget* parent, TButton& owner) : WidgetPeer(new QPushButton(parent)) {
    button()->setAutoDefault(false);
    QObject::connect(button(), &QPushButton::clicked, [&owner] { Fire(owner.OnClick, &owner); });
  }
  void SetCaption(const AnsiString& caption) override { button()->setText(ToScreen(caption)); }
  void SetBold(bool bold) override {
    QFont font = button()->font();
    font.setBold(bold);
    button()->setFont(font);
  }

 private:
  QPushButton* button() const { return static_cast<QPushButton*>(Widget()); }
};

class TrackBarPeerQt : public WidgetPeer<TrackBarPeer> {
 public:
  explicit TrackBarPeerQt(QWidget* parent) : WidgetPeer(new QSlider(Qt::Horizontal, parent)) {
    slider()->setTickPosition(QSlider::TicksBelow);
    slider()->setTickInterval(1);
    slider()->setSingleStep(1);
    slider()->setPageStep(1);
  }
  void SetRange(int min, int max) override { slider()->setRange(min, max); }
  int Position() const override { return slider()->value(); }
  void SetPosition(int position) override { slider()->setValue(position); }

 private:
  QSlider* slider() const { return static_cast<QSlider*>(Widget()); }
};

// The bar drawn by the style, as the platform's own progress bar looks.
// It is painted opaque, in its parent's colour, so that its repaint leaves
// the panel beneath alone.
class BarWidget : public QWidget {
 public:
  explicit BarWidget(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }
  // Qt shows a busy bar for an empty range; an empty range here is a bar at 0.
  // A new position repaints the bar only when the bar drawn for it differs,
  // and then only round the filled end when nothing else changed: what
  // lies farther from the end is drawn as it was.
  void Set(int min, int max, int position) {
    const int shownMax = std::max(max, min + 1);
    if (min == min_ && shownMax == max_ && position == position_) return;
    const bool sameRange = min == min_ && shownMax == max_;
    const bool sameEnds = (position <= min) == (position_ <= min_) && (position >= shownMax) == (position_ >= max_);
    const QRect inside = Inside();
    const qint64 before = FilledLength(position_, inside);
    min_ = min;
    max_ = shownMax;
    position_ = position;
    if (!sameRange || !sameEnds) {
      update();
      return;
    }
    const qint64 now = FilledLength(position_, inside);
    if (now == before) return;
    const int from = inside.left() + static_cast<int>(std::min(now, before)) - kEndMargin;
    const int to = inside.left() + static_cast<int>(std::max(now, before)) + kEndMargin;
    update(QRect(from, 0, to - from, height()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QStyleOptionProgressBar option = Option();
    QPainter painter(this);
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::StyleChange) insideOf_ = QSize();
    QWidget::changeEvent(event);
  }

 private:
  QStyleOptionProgressBar Option() const {
    QStyleOptionProgressBar option;
    option.initFrom(this);
    option.minimum = min_;
    option.maximum = max_;
    option.progress = position_;
    option.textVisible = false;
    option.state |= QStyle::State_Horizontal;
    return option;
  }
  // Where the style fills the bar, kept for the bar's size.
  QRect Inside() {
    if (insideOf_ != size()) {
      const QStyleOptionProgressBar option = Option();
      inside_ = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
      insideOf_ = size();
    }
    return inside_;
  }
  // The filled length the style draws for a position, in its proportion.
  qint64 FilledLength(int position, const QRect& inside) const {
    const qint64 steps = std::max<qint64>(1, qint64(max_) - min_);
    const qint64 done = qint64(std::max(position, min_)) - min_;
    return done * inside.width() / steps;
  }
  // How far round the filled end the style's drawing of it reaches.
  static constexpr int kEndMargin = 6;

  int min_ = 0, max_ = 100, position_ = 0;
  QRect inside_;
  QSize insideOf_;  // the size inside_ was found for
};

class ProgressBarPeerQt : public WidgetPeer<ProgressBarPeer> {
 public:
  explicit ProgressBarPeerQt(QWidget* parent) : WidgetPeer(new BarWidget(parent)) {}
  void Show(int min, int max, int position) override { static_cast<BarWidget*>(Widget())->Set(min, max, position); }
};

}  // namespace

}  // namespace vcl::qt

using vcl::qt::WidgetOf;

std::unique_ptr<vcl::LabelPeer> vcl::MakeLabelPeer(ParentPeer& parent) {
  return std::make_unique<qt::LabelPeerQt>(WidgetOf(parent));
}

std::unique_ptr<vcl::ButtonPeer> vcl::MakeButtonPeer(ParentPeer& parent, TButton& owner) {
  return std::make_unique<qt::ButtonPeerQt>(WidgetOf(parent), owner);
}

std::unique_ptr<vcl::TrackBarPeer> vcl::MakeTrackBarPeer(ParentPeer& parent) {
  return std::make_unique<qt::TrackBarPeerQt>(WidgetOf(parent));
}

std::unique_ptr<vcl::ProgressBarPeer> vcl::MakeProgressBarPeer(ParentPeer& parent) {
  return std::make_unique<qt::ProgressBarPeerQt>(WidgetOf(parent));
}

