#include "platform/vcl/panel.h"

TPanel::TPanel(TContainer& parent) : TControl(vcl::MakePanelPeer(parent.ParentOfChildren(), *this)) {}

void TPanel::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  PeerAs<vcl::PanelPeer>().SetCaption(caption);
}

vcl::ParentPeer& TPanel::ParentOfChildren() { return PeerAs<vcl::PanelPeer>().Inside(); }

void TPanel::MouseMoved(TShiftState shift, int x, int y) {
  if (OnMouseMove) Guarded([&] { OnMouseMove(this, shift, x, y); });
}
