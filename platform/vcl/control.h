#pragma once
#include <memory>

#include "platform/vcl/object.h"
#include "platform/vcl/peers.h"

// What controls are placed in: the form's client area, a panel.
class TContainer {
 public:
  virtual vcl::ParentPeer& ParentOfChildren() = 0;

 protected:
  ~TContainer() = default;
};

// A visual component, realised by the peer its backend makes.
class TControl : public TObject {
 public:
  vcl::ControlPeer& Peer() const { return *peer_; }

  int Left() const { return peer_->GetBounds().left; }
  int Top() const { return peer_->GetBounds().top; }
  int Width() const { return peer_->GetBounds().width; }
  int Height() const { return peer_->GetBounds().height; }
  void SetBounds(int left, int top, int width, int height);

  // The control's own flags, whatever its parent shows.
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

 protected:
  explicit TControl(std::unique_ptr<vcl::ControlPeer> peer) : peer_(std::move(peer)) {}
  template <class PeerKind>
  PeerKind& PeerAs() const {
    return static_cast<PeerKind&>(*peer_);
  }

 private:
  std::unique_ptr<vcl::ControlPeer> peer_;
  bool visible_ = true;
  bool enabled_ = true;
};
