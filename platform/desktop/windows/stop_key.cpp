// The stop key on Windows: a hot key of a thread of its own, registered and
// let go by that thread, which also receives it. A keyboard's Pause pressed
// with Ctrl arrives as VK_CANCEL (Break), so the chord is registered with
// both codes: Break for the keyboard, Pause for whatever sends that code.
#include "platform/desktop/stop_key.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifndef MOD_NOREPEAT
#define MOD_NOREPEAT 0x4000
#endif

namespace desktop {
namespace {

constexpr int kPauseId = 1;
constexpr int kBreakId = 2;
constexpr UINT kChordModifiers = MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT;
constexpr UINT kGrab = WM_APP + 1;
constexpr UINT kRelease = WM_APP + 2;
constexpr UINT kQuit = WM_APP + 3;
constexpr auto kPatience = std::chrono::seconds(5);

std::string Refusal(DWORD error) {
  return error == ERROR_HOTKEY_ALREADY_REGISTERED ? "её держит другая программа"
                                                  : "Windows отказала, ошибка " + std::to_string(error);
}

// Both codes of the chord, or neither.
bool RegisterChord(std::string& why) {
  if (!RegisterHotKey(nullptr, kPauseId, kChordModifiers, VK_PAUSE)) {
    why = Refusal(GetLastError());
    return false;
  }
  if (!RegisterHotKey(nullptr, kBreakId, kChordModifiers, VK_CANCEL)) {
    why = Refusal(GetLastError());
    UnregisterHotKey(nullptr, kPauseId);
    return false;
  }
  return true;
}

void UnregisterChord() {
  UnregisterHotKey(nullptr, kPauseId);
  UnregisterHotKey(nullptr, kBreakId);
}

class WindowsStopKey : public StopKey {
 public:
  explicit WindowsStopKey(Pressed pressed) : pressed_(std::move(pressed)) {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [this] { return threadId_ != 0; });
  }
  ~WindowsStopKey() override {
    std::string why;
    Ask(kQuit, why);
    thread_.join();
  }

  bool Grab(std::string& why) override { return Ask(kGrab, why); }
  void Release() override {
    std::string why;
    Ask(kRelease, why);
  }

 private:
  bool Ask(UINT order, std::string& why) {
    std::unique_lock lock(mutex_);
    done_ = false;
    if (!PostThreadMessageW(threadId_, order, 0, 0)) {
      why = "поток клавиши остановки не отвечает";
      return false;
    }
    if (!answered_.wait_for(lock, kPatience, [this] { return done_; })) {
      why = "поток клавиши остановки не отвечает";
      return false;
    }
    why = why_;
    return granted_;
  }

  void Answer(bool granted, std::string why) {
    {
      std::lock_guard lock(mutex_);
      granted_ = granted;
      why_ = std::move(why);
      done_ = true;
    }
    answered_.notify_all();
  }

  void Run() {
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the thread's queue now exists
    {
      std::lock_guard lock(mutex_);
      threadId_ = GetCurrentThreadId();
    }
    answered_.notify_all();
    bool held = false;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      switch (message.message) {
        case kGrab: {
          std::string why;
          if (!held) held = RegisterChord(why);
          Answer(held, held ? "" : why);
          break;
        }
        case kRelease:
        case kQuit:
          if (held) UnregisterChord();
          held = false;
          Answer(true, "");
          if (message.message == kQuit) return;
          break;
        case WM_HOTKEY:
          if ((message.wParam == kPauseId || message.wParam == kBreakId) && pressed_) pressed_();
          break;
        default:
          break;
      }
    }
  }

  Pressed pressed_;
  std::mutex mutex_;
  std::condition_variable answered_;
  DWORD threadId_ = 0;
  bool done_ = false;
  bool granted_ = false;
  std::string why_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<StopKey> CreateStopKey(StopKey::Pressed pressed) {
  return std::make_unique<WindowsStopKey>(std::move(pressed));
}

}  // namespace desktop
