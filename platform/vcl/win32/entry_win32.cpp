// The entry point of the program on Win32. A program of the window
// subsystem has no console of its own: the answers it writes (--help,
// --version, a bad option, a scripted run's complaints) go to the console
// that started it, unless its streams were given another place (a file, a
// pipe), and that console's Ctrl+C and close reach it. The command line is
// the system's UTF-16 one, split by CommandLineToArgvW.
#include <windows.h>

#include "platform/text/program_io.h"
#include "platform/vcl/program.h"
#include "platform/vcl/win32/parent_console.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  vcl::win32::UseParentConsole();
  return ProgramMain(ProgramArguments(0, nullptr));
}
