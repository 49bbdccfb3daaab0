// The message loop on Win32, and the work posted to the window's thread:
// a message to a message-only window of the loop's own, which the loops of
// message boxes and menus dispatch as well.
#include <windows.h>

#include <atomic>

#include "platform/errors/system_error.h"
#include "platform/vcl/program.h"
#include "platform/vcl/win32/guard.h"
#include "platform/vcl/win32/window_class.h"

namespace vcl::win32 {

namespace {

constexpr UINT kPostedWork = WM_APP + 1;

std::atomic<HWND> g_postWindow{nullptr};

LRESULT CALLBACK PostProcedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message != kPostedWork) return DefWindowProcW(hwnd, message, w, l);
  std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(l));
  return Guard([&] {
    (*work)();
    return LRESULT{0};
  });
}

class Win32MessageLoop : public MessageLoop {
 public:
  Win32MessageLoop() {
    post_ = CreateWindowExW(0, WindowClass(L"TessarinPost", PostProcedure), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (!post_) throw WindowSystemError(LastWindowsError());
    g_postWindow = post_;
  }
  ~Win32MessageLoop() override {
    g_postWindow = nullptr;
    // Work posted and never done is let go.
    MSG left;
    while (PeekMessageW(&left, post_, kPostedWork, kPostedWork, PM_REMOVE)) {
      delete reinterpret_cast<std::function<void()>*>(left.lParam);
    }
    DestroyWindow(post_);
  }
  Win32MessageLoop(const Win32MessageLoop&) = delete;
  Win32MessageLoop& operator=(const Win32MessageLoop&) = delete;

  int Run() override {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
  }

  void Quit() override { PostQuitMessage(0); }
  std::string Platform() const override { return "windows"; }
  // The foreground window is the one that has the keyboard.
  bool HasKeyboard() const override {
    DWORD process = 0;
    const HWND foreground = GetForegroundWindow();
    return foreground && GetWindowThreadProcessId(foreground, &process) != 0 && process == GetCurrentProcessId();
  }

 private:
  HWND post_ = nullptr;
};

}  // namespace

}  // namespace vcl::win32

// Windows has one platform.
std::unique_ptr<vcl::MessageLoop> vcl::StartMessageLoop(const std::vector<std::string>&, const std::string&,
                                                        const CannotStart&) {
  return std::make_unique<win32::Win32MessageLoop>();
}

// The window system of Windows does not go away under its programs.
void vcl::OnWindowSystemLost(WindowSystemLost) {}

void vcl::PostToWindowThread(std::function<void()> work) {
  HWND window = win32::g_postWindow;
  if (!window) return;
  auto* posted = new std::function<void()>(std::move(work));
  if (!PostMessageW(window, win32::kPostedWork, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
}
