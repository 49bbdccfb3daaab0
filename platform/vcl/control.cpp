#include "platform/vcl/control.h"

void TControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  widget_->setVisible(visible);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  widget_->setEnabled(enabled);
}
