#include "platform/vcl/win32/win32_access.h"

#include "platform/vcl/control.h"
#include "platform/vcl/form.h"
#include "platform/vcl/win32/win32_peer.h"

HWND Win32Window(const TControl& control) {
  return dynamic_cast<vcl::win32::ChildWindow&>(control.Peer()).Hwnd();
}

HWND Win32Window(const TForm& form) { return reinterpret_cast<HWND>(form.Handle()); }

bool Win32WindowMade(const TControl& control) {
  return dynamic_cast<vcl::win32::ChildWindow&>(control.Peer()).Made();
}
