#include "platform/vcl/panel.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>

#include "platform/vcl/screen_text.h"

class PanelWidget : public QFrame {
 public:
  PanelWidget(QWidget* parent, TPanel* owner) : QFrame(parent), owner_(owner) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (owner_->caption_.empty()) return;
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, ToScreen(owner_->caption_));
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    const auto shift = event->modifiers();
    if (owner_->OnMouseMove) {
      Guarded([&] { owner_->OnMouseMove(owner_, shift, at.x(), at.y()); });
    }
    QFrame::mouseMoveEvent(event);
  }

 private:
  TPanel* owner_;
};

TPanel::TPanel(QWidget* parent) : TControl(new PanelWidget(parent, this)) {}

void TPanel::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  widget_->update();
}
