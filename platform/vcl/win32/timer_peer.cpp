// The timer: a timer of the thread (SetTimer with no window), armed for one
// expiry at a time, so that no window is made for it. WM_TIMER keeps coming
// while a message box or a menu runs its own loop, which dispatches it to
// the callback as the program's own loop does.
#include <windows.h>

#include <algorithm>
#include <map>

#include "platform/vcl/timer.h"
#include "platform/vcl/win32/guard.h"

namespace vcl::win32 {

namespace {

class TimerPeerWin32;

// The timers armed, by the identifier the system gave each.
std::map<UINT_PTR, TimerPeerWin32*>& Armed() {
  static std::map<UINT_PTR, TimerPeerWin32*> armed;
  return armed;
}

class TimerPeerWin32 : public TimerPeer {
 public:
  explicit TimerPeerWin32(TTimer& owner) : owner_(owner) {}
  ~TimerPeerWin32() override { Stop(); }
  TimerPeerWin32(const TimerPeerWin32&) = delete;
  TimerPeerWin32& operator=(const TimerPeerWin32&) = delete;

  void Start(std::chrono::milliseconds wait) override {
    Stop();
    id_ = SetTimer(nullptr, 0, static_cast<UINT>(std::max<long long>(wait.count(), USER_TIMER_MINIMUM)), Expired);
    if (id_) Armed()[id_] = this;
  }
  void Stop() override {
    if (!id_) return;
    KillTimer(nullptr, id_);
    Armed().erase(id_);
    id_ = 0;
  }

 private:
  // An expiry of a timer stopped meanwhile is none.
  static void CALLBACK Expired(HWND, UINT, UINT_PTR id, DWORD) {
    Guard([&]() -> LRESULT {
      const auto armed = Armed().find(id);
      if (armed == Armed().end()) return 0;
      TimerPeerWin32& peer = *armed->second;
      peer.Stop();
      peer.owner_.Expire();
      return 0;
    });
  }

  TTimer& owner_;
  UINT_PTR id_ = 0;
};

}  // namespace

}  // namespace vcl::win32

std::unique_ptr<vcl::TimerPeer> vcl::MakeTimerPeer(TTimer& owner) {
  return std::make_unique<win32::TimerPeerWin32>(owner);
}
