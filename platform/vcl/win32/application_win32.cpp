// The application's boxes, its icon and its messages, on Win32.
#include <windows.h>

#include "platform/text/cp1251.h"
#include "platform/vcl/application.h"
#include "platform/vcl/peers.h"
#include "platform/vcl/win32/xpm_icon.h"

// A box of the system, modal to every window of the program, centred on
// the screen and above the window that stays on top. WM_TIMER keeps coming
// while it is open. Owned by the form, it hands the activation back to the
// form as it closes, so that the form's access keys work at once; a box of
// no owner leaves no window of the program active.
void vcl::ShowMessageBox(const MessageBoxRequest& request) {
  const UINT icon = request.icon == MessageBoxRequest::Icon::Stop ? MB_ICONHAND : 0;
  HWND owner = reinterpret_cast<HWND>(request.owner);
  if (owner && !IsWindow(owner)) owner = nullptr;
  MessageBoxW(owner, cp1251::ToWide(request.text).c_str(), cp1251::ToWide(request.caption).c_str(),
              MB_OK | MB_TASKMODAL | MB_TOPMOST | MB_SETFOREGROUND | icon);
}

// The icon of windows that have none of their own.
void vcl::SetApplicationIcon(const char* const* xpm) {
  if (!win32::DefaultIcon()) win32::SetDefaultIcon(win32::IconOfXpm(xpm), xpm);
}

void vcl::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the loop that runs the application.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}
