/*
 * Serves a TTimer with a single-shot QTimer: the owner starts each wait anew, since its length can
 * differ from tick to tick.
 */
#include <QTimer>

#include "platform/vcl/peers.h"
#include "platform/vcl/timer.h"

namespace vcl::qt {

namespace {

class TimerPeerQt : public TimerPeer {
 public:
  explicit TimerPeerQt(TTimer& owner) {
    // Qt's default coarse timer may fire somewhat early or late.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [&owner] { owner.Expire(); });
  }
  void Start(std::chrono::milliseconds wait) override { timer_.start(wait); }
  void Stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace

}  // namespace vcl::qt

std::unique_ptr<vcl::TimerPeer> vcl::MakeTimerPeer(TTimer& owner) { return std::make_unique<qt::TimerPeerQt>(owner); }
