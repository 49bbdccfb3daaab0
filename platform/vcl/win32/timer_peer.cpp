// The timer: SetTimer on a message-only window of its own, armed for one
// expiry at a time. WM_TIMER keeps coming while a message box or a menu
// runs its own loop.
#include <windows.h>

#include <algorithm>

#include "platform/vcl/timer.h"
#include "platform/vcl/win32/guard.h"
#include "platform/vcl/win32/window_class.h"

namespace vcl::win32 {

namespace {

constexpr UINT_PTR kTimerId = 1;

class TimerPeerWin32 : public TimerPeer {
 public:
  explicit TimerPeerWin32(TTimer& owner) : owner_(owner) {
    hwnd_ = CreateWindowExW(0, WindowClass(L"TessarinTimer", Procedure), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TimerPeerWin32() override {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  TimerPeerWin32(const TimerPeerWin32&) = delete;
  TimerPeerWin32& operator=(const TimerPeerWin32&) = delete;

  void Start(std::chrono::milliseconds wait) override {
    SetTimer(hwnd_, kTimerId, static_cast<UINT>(std::max<long long>(wait.count(), USER_TIMER_MINIMUM)), nullptr);
  }
  void Stop() override { KillTimer(hwnd_, kTimerId); }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    auto* peer = reinterpret_cast<TimerPeerWin32*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message != WM_TIMER || !peer) return DefWindowProcW(hwnd, message, w, l);
    return Guard([&]() -> LRESULT {
      KillTimer(hwnd, kTimerId);
      peer->owner_.Expire();
      return 0;
    });
  }

  TTimer& owner_;
  HWND hwnd_;
};

}  // namespace

}  // namespace vcl::win32

std::unique_ptr<vcl::TimerPeer> vcl::MakeTimerPeer(TTimer& owner) {
  return std::make_unique<win32::TimerPeerWin32>(owner);
}
