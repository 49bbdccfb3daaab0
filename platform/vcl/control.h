#pragma once
#include <QWidget>

#include "platform/vcl/object.h"

// A visual component realised by one Qt widget. The widget belongs to its
// parent widget; the component only refers to it.
class TControl : public TObject {
 public:
  QWidget* Widget() const { return widget_; }

  int Left() const { return widget_->x(); }
  int Top() const { return widget_->y(); }
  int Width() const { return widget_->width(); }
  int Height() const { return widget_->height(); }
  void SetBounds(int left, int top, int width, int height);

  // The control's own flags, whatever its parent shows.
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

 protected:
  explicit TControl(QWidget* widget) : widget_(widget) {}
  QWidget* widget_;

 private:
  bool visible_ = true;
  bool enabled_ = true;
};
