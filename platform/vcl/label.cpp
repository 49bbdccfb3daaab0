#include "platform/vcl/label.h"

TLabel::TLabel(TContainer& parent) : TControl(vcl::MakeLabelPeer(parent.ParentOfChildren())) {}

void TLabel::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  PeerAs<vcl::LabelPeer>().SetCaption(caption_, autoSize_);
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  PeerAs<vcl::LabelPeer>().SetCaption(caption_, autoSize_);
}
