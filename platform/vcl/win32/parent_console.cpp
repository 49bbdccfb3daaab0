#include "platform/vcl/win32/parent_console.h"

#include <windows.h>

#include <cstdio>

namespace vcl::win32 {

namespace {

// A stream given a place by whoever started the program: a file, a pipe or
// a console.
bool HasPlace(DWORD stream) {
  HANDLE handle = GetStdHandle(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void UseParentConsole() {
  const bool out = HasPlace(STD_OUTPUT_HANDLE);
  const bool err = HasPlace(STD_ERROR_HANDLE);
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out) (void)std::freopen("CONOUT$", "w", stdout);
  if (!err) (void)std::freopen("CONOUT$", "w", stderr);
}

}  // namespace vcl::win32
