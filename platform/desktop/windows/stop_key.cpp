// The stop key on Windows: a hot key of a thread of its own, registered and
// let go by that thread, which also receives it. A keyboard's Pause pressed
// with Ctrl arrives as VK_CANCEL (Break), so the chord is registered with
// both codes: Break for the keyboard, Pause for whatever sends that code.
#include "platform/desktop/stop_key.h"

#include <windows.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/desktop/thread_handshake.h"
#include "platform/errors/system_error.h"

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

std::string Refusal(const std::error_code& error) {
  return error.value() == ERROR_HOTKEY_ALREADY_REGISTERED ? "её держит другая программа"
                                                          : "Windows отказала, ошибка " + std::to_string(error.value());
}

// Both codes of the chord, or neither: the reason when neither is held.
std::string RegisterChord() {
  if (!RegisterHotKey(nullptr, kPauseId, kChordModifiers, VK_PAUSE)) return Refusal(LastWindowsError());
  if (!RegisterHotKey(nullptr, kBreakId, kChordModifiers, VK_CANCEL)) {
    const std::error_code error = LastWindowsError();
    UnregisterHotKey(nullptr, kPauseId);
    return Refusal(error);
  }
  return "";
}

void UnregisterChord() {
  UnregisterHotKey(nullptr, kPauseId);
  UnregisterHotKey(nullptr, kBreakId);
}

class WindowsStopKey : public StopKey {
 public:
  explicit WindowsStopKey(Pressed pressed) : pressed_(std::move(pressed)) {
    std::promise<DWORD> started;
    std::future<DWORD> threadId = started.get_future();
    thread_ = std::thread([this, started = std::move(started)]() mutable { Run(started); });
    threadId_ = threadId.get();
  }
  ~WindowsStopKey() override {
    Ask(kQuit);
    thread_.join();
  }

  std::string Grab() override { return Ask(kGrab); }
  void Release() override { Ask(kRelease); }

 private:
  // The order travels as the thread's message.
  std::string Ask(UINT order) {
    return handshake_.Ask(
        static_cast<int>(order), [&] { return PostThreadMessageW(threadId_, order, 0, 0) != 0; }, kPatience,
        "поток клавиши остановки не отвечает");
  }

  void Run(std::promise<DWORD>& started) {
    MSG message;
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the thread's queue now exists
    started.set_value(GetCurrentThreadId());
    bool held = false;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      switch (message.message) {
        case kGrab: {
          const std::string refusal = held ? "" : RegisterChord();
          held = refusal.empty();
          handshake_.Answer(refusal);
          break;
        }
        case kRelease:
        case kQuit:
          if (held) UnregisterChord();
          held = false;
          handshake_.Answer("");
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
  ThreadHandshake handshake_;
  DWORD threadId_ = 0;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<StopKey> CreateStopKey(StopKey::Pressed pressed) {
  return std::make_unique<WindowsStopKey>(std::move(pressed));
}

}  // namespace desktop
