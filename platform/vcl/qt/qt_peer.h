#pragma once
// The Qt backend's kinds behind the neutral peers: each control is one Qt
// widget, which belongs to its parent widget and goes with its peer.
#include <QPointer>
#include <QWidget>

#include "platform/vcl/peers.h"

namespace vcl::qt {

// A parent of controls: the form's client area or a panel's widget.
class QtParent : public ParentPeer {
 public:
  explicit QtParent(QWidget* widget) : widget_(widget) {}
  QWidget* Widget() const { return widget_; }

 private:
  QWidget* widget_;
};

inline QWidget* WidgetOf(ParentPeer& parent) { return static_cast<QtParent&>(parent).Widget(); }

// What every control's peer has: its widget.
class WidgetHolder {
 public:
  virtual ~WidgetHolder() = default;
  virtual QWidget* Widget() const = 0;
};

// The common part of a control's peer, over the neutral kind Base.
template <class Base>
class WidgetPeer : public Base, public WidgetHolder {
 public:
  explicit WidgetPeer(QWidget* widget) : widget_(widget) {}
  ~WidgetPeer() override { delete widget_.data(); }
  WidgetPeer(const WidgetPeer&) = delete;
  WidgetPeer& operator=(const WidgetPeer&) = delete;

  QWidget* Widget() const override { return widget_; }

  Bounds GetBounds() const override {
    const QRect r = widget_->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
  }
  void SetBounds(const Bounds& b) override { widget_->setGeometry(b.left, b.top, b.width, b.height); }
  void SetVisible(bool visible) override { widget_->setVisible(visible); }
  void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }

 private:
  QPointer<QWidget> widget_;
};

}  // namespace vcl::qt
