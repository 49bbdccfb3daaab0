#include "platform/vcl/progress_bar.h"

#include <algorithm>

#include "platform/errors/exceptions.h"

namespace {

void RefuseOutOfRange() { throw EInvalidOperation("TProgressBar property out of range"); }

}  // namespace

TProgressBar::TProgressBar(TContainer& parent) : TControl(vcl::MakeProgressBarPeer(parent.ParentOfChildren())) {
  Update();
}

void TProgressBar::SetMax(int max) {
  if (max < min_) RefuseOutOfRange();
  max_ = max;
  Update();
}

void TProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  Update();
}

void TProgressBar::Update() {
  position_ = std::clamp(position_, min_, max_);
  PeerAs<vcl::ProgressBarPeer>().Show(min_, max_, position_);
}
