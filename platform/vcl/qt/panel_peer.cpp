/*
 * Shows a panel as a raised Qt frame that paints its caption and reports pointer moves to the
 * owning TPanel. The caption is not stored here: painting asks the owner for it. Controls placed
 * on the panel get its widget as their parent through Inside().
 */
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>

#include "platform/vcl/panel.h"
#include "platform/vcl/qt/qt_peer.h"
#include "platform/vcl/qt/screen_text.h"
#include "platform/vcl/qt/shift_of.h"

namespace vcl::qt {

namespace {

class PanelWidget : public QFrame {
 public:
  PanelWidget(QWidget* parent, TPanel& owner) : QFrame(parent), owner_(owner) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    // Without tracking, Qt sends moves only while a button is held down.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (owner_.Caption().empty()) return;
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, ToScreen(owner_.Caption()));
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    owner_.MouseMoved(ShiftOf(event->modifiers(), event->buttons()), at.x(), at.y());
    QFrame::mouseMoveEvent(event);
  }

 private:
  TPanel& owner_;
};

class PanelPeerQt : public WidgetPeer<PanelPeer> {
 public:
  // The base is built before inside_, so Widget() already returns the new frame.
  PanelPeerQt(QWidget* parent, TPanel& owner) : WidgetPeer(new PanelWidget(parent, owner)), inside_(Widget()) {}
  // The text is ignored: update() only queues a paint, and the owner must hold the new caption by
  // then.
  void SetCaption(const AnsiString&) override { Widget()->update(); }
  ParentPeer& Inside() override { return inside_; }

 private:
  QtParent inside_;
};

}  // namespace

}  // namespace vcl::qt

std::unique_ptr<vcl::PanelPeer> vcl::MakePanelPeer(ParentPeer& parent, TPanel& owner) {
  return std::make_unique<qt::PanelPeerQt>(qt::WidgetOf(parent), owner);
}
