#pragma once
#include "platform/vcl/control.h"

// A horizontal track bar with a tick mark at every value, below the bar.
class TTrackBar : public TControl {
 public:
  explicit TTrackBar(TContainer& parent);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return PeerAs<vcl::TrackBarPeer>().Position(); }
  void SetRange(int min, int max);
  void SetPosition(int position);

 private:
  int min_ = 0;
  int max_ = 10;
};
