#include "platform/vcl/form.h"

#include "platform/vcl/application.h"

TForm::TForm() : peer_(vcl::MakeFormPeer(*this)) { Application().FormMade(*this); }

TForm::~TForm() { Application().FormGone(*this); }

void TForm::SetCaption(const AnsiString& caption) {
  caption_ = caption;
  peer_->SetCaption(caption);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  designed_ = vcl::Bounds{left, top, width, height};
  peer_->SetBounds(designed_);
}

void TForm::SetStayOnTop(bool onTop) {
  stayOnTop_ = onTop;
  peer_->SetStayOnTop(onTop);
}

void TForm::SetFontPixels(int pixels) {
  fontPixels_ = pixels;
  peer_->SetFontPixels(pixels);
}

void TForm::SetTabOrder(std::initializer_list<TControl*> order) {
  tabOrder_.assign(order);
  std::vector<vcl::ControlPeer*> peers;
  for (TControl* control : tabOrder_) peers.push_back(&control->Peer());
  peer_->SetTabOrder(peers);
}

void TForm::Closing() {
  if (closed_) return;
  closed_ = true;
  Fire(OnClose, this);
}
