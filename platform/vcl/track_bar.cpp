/*
 * Keeps the range here and leaves the position to the peer.
 */
#include "platform/vcl/track_bar.h"

#include <algorithm>

TTrackBar::TTrackBar(TContainer& parent) : TControl(vcl::MakeTrackBarPeer(parent.ParentOfChildren())) {
  PeerAs<vcl::TrackBarPeer>().SetRange(min_, max_);
}

void TTrackBar::SetRange(int min, int max) {
  min_ = min;
  // A range of 5 to 2 becomes 5 to 5, because std::clamp in SetPosition needs min_ no greater than
  // max_.
  max_ = std::max(min, max);
  PeerAs<vcl::TrackBarPeer>().SetRange(min_, max_);
}

void TTrackBar::SetPosition(int position) { PeerAs<vcl::TrackBarPeer>().SetPosition(std::clamp(position, min_, max_)); }
