#include "platform/vcl/control.h"

void TControl::SetBounds(int left, int top, int width, int height) {
  peer_->SetBounds(vcl::Bounds{left, top, width, height});
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  peer_->SetVisible(visible);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  peer_->SetEnabled(enabled);
}
