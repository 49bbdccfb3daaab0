// The yardstick for start-up on Windows: a minimal Win32 window with a menu
// bar, in the program's place and size, that shows itself and quits at
// once. With --stay it stays until it is ended: a window of another
// program for the keys of the tick's benchmark to go to.
#include <windows.h>

#include <cwchar>

namespace {

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command, int show) {
  WNDCLASSW type{};
  type.lpfnWndProc = Procedure;
  type.hInstance = instance;
  type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  type.lpszClassName = L"MinimalWindow";
  RegisterClassW(&type);

  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 1, L"E&xit");
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  AppendMenuW(bar, MF_STRING, 2, L"&Stop");
  HWND window = CreateWindowExW(WS_EX_TOPMOST, L"MinimalWindow", L"Minimal", WS_OVERLAPPEDWINDOW, 429, 531, 586, 198,
                                nullptr, bar, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);
  if (std::wcsstr(command, L"--stay") == nullptr) PostQuitMessage(0);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
