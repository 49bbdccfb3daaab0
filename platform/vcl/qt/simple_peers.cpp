// Labels, buttons, the track bar and the progress bar: Qt's own widgets.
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
  // A new position repaints the bar only when the bar drawn for it differs.
  void Set(int min, int max, int position) {
    const int shownMax = std::max(max, min + 1);
    if (min == min_ && shownMax == max_ && position == position_) return;
    const Drawn before = DrawnFor(position_);
    const bool sameRange = min == min_ && shownMax == max_;
    min_ = min;
    max_ = shownMax;
    position_ = position;
    const Drawn now = DrawnFor(position_);
    if (!sameRange || now.empty != before.empty || now.full != before.full) {
      update();
    } else if (now.length != before.length) {
      // Only the filled end moved: what lies beyond a few pixels round it
      // is drawn as it was, so only that strip is painted anew.
      const int from = now.inside.left() + static_cast<int>(std::min(now.length, before.length)) - kEndMargin;
      const int to = now.inside.left() + static_cast<int>(std::max(now.length, before.length)) + kEndMargin;
      update(QRect(from, 0, to - from, height()));
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStyleOptionProgressBar option = Option(position_);
    QPainter painter(this);
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
  }

 private:
  QStyleOptionProgressBar Option(int position) const {
    QStyleOptionProgressBar option;
    option.initFrom(this);
    option.minimum = min_;
    option.maximum = max_;
    option.progress = position;
    option.textVisible = false;
    option.state |= QStyle::State_Horizontal;
    return option;
  }

  // What the style draws for a position: the filled length, in the style's
  // proportion of the bar's inside, and whether the bar is empty or full.
  struct Drawn {
    QRect inside;
    qint64 length = 0;
    bool empty = true;
    bool full = false;
    bool operator!=(const Drawn& other) const {
      return length != other.length || empty != other.empty || full != other.full;
    }
  };
  Drawn DrawnFor(int position) const {
    const QStyleOptionProgressBar option = Option(position);
    const QRect inside = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    const qint64 steps = std::max<qint64>(1, qint64(max_) - min_);
    const qint64 done = qint64(std::max(position, min_)) - min_;
    return Drawn{inside, done * inside.width() / steps, position <= min_, position >= max_};
  }
  // How far round the filled end the style's drawing of it reaches.
  static constexpr int kEndMargin = 6;

  int min_ = 0, max_ = 100, position_ = 0;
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

