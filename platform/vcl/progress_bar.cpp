/*
 * Each setter changes the ProgressRange first and then hands the peer all three values; a refused
 * maximum throws before the peer hears of it.
 */
#include "platform/vcl/progress_bar.h"

TProgressBar::TProgressBar(TContainer& parent) : TControl(vcl::MakeProgressBarPeer(parent.ParentOfChildren())) {
  Show();
}

void TProgressBar::SetMax(int max) {
  range_.SetMax(max);
  Show();
}

void TProgressBar::SetPosition(int position) {
  range_.SetPosition(position);
  Show();
}

void TProgressBar::Show() { PeerAs<vcl::ProgressBarPeer>().Show(range_.min, range_.max, range_.position); }
