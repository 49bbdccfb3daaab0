#pragma once
// The top-level windows of a process, as the system lists them (topmost
// first): the close request, the foreground window of a launch, and the
// tests and benchmarks that wait for a program's window look among them.
#include <windows.h>

#include <vector>

namespace desktop::windows_impl {

std::vector<HWND> TopLevelWindowsOf(DWORD processId);

}  // namespace desktop::windows_impl
