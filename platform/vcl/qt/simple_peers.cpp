// Labels, buttons, the track bar and the progress bar: Qt's own widgets.
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionProgressBar>
#include <algorithm>

#include "platform/vcl/button.h"
#include "platform/vcl/qt/qt_peer.h"
#include "platform/vcl/qt/screen_text.h"

namespace vcl::qt {

namespace {

class LabelPeerQt : public WidgetPeer<LabelPeer> {
 public:
  explicit LabelPeerQt(QWidget* parent) : WidgetPeer(new QLabel(parent)) {
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label()->setTextFormat(Qt::PlainText);
  }
  void SetCaption(const AnsiString& caption, bool autoSize) override {
    label()->setText(ToScreen(caption));
    if (autoSize) label()->adjustSize();
  }

 private:
  QLabel* label() const { return static_cast<QLabel*>(Widget()); }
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

