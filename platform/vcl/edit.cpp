#include "platform/vcl/edit.h"

TMaskEdit::TMaskEdit(TContainer& parent) : TControl(vcl::MakeEditPeer(parent.ParentOfChildren(), *this)) {}

AnsiString TMaskEdit::Text() const { return PeerAs<vcl::EditPeer>().Text(); }

void TMaskEdit::SetText(const AnsiString& text) { PeerAs<vcl::EditPeer>().SetText(text); }

void TMaskEdit::SetFocus() { PeerAs<vcl::EditPeer>().SetFocus(); }

void TMaskEdit::KeyDown(unsigned short key, TShiftState shift) {
  if (OnKeyDown) Guarded([&] { OnKeyDown(this, key, shift); });
}
