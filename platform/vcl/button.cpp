#include "platform/vcl/button.h"

TButton::TButton(TContainer& parent) : TControl(vcl::MakeButtonPeer(parent.ParentOfChildren(), *this)) {}

void TButton::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  PeerAs<vcl::ButtonPeer>().SetCaption(caption);
}

void TButton::SetBold(bool bold) {
  bold_ = bold;
  PeerAs<vcl::ButtonPeer>().SetBold(bold);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}
