/*
 * Reads the command line and writes to standard streams, with UTF-8 on the program's side. The
 * Windows half converts by way of UTF-16; the other half passes the bytes through.
 */
#include "platform/text/program_io.h"

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include "platform/text/windows_text.h"
#endif

#ifdef _WIN32

using windows_text::Narrow;
using windows_text::Wide;

std::vector<std::string> ProgramArguments(int, char*[]) {
  std::vector<std::string> arguments;
  int count = 0;
  // The list is one block that must be released with LocalFree, so the arguments are copied into
  // strings before that.
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Narrow(wide[i], CP_UTF8));
  LocalFree(wide);
  return arguments;
}

// A console shows UTF-16 as it is; a file or a pipe gets the ANSI code
// page's bytes.
void WriteText(std::FILE* stream, const std::string& utf8) {
  // Buffered output must leave first: WriteConsoleW bypasses the C library's buffer, and its text
  // would overtake what still waits there.
  std::fflush(stream);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  // GetConsoleMode fails for a file or a pipe, which is how a redirected stream is told from a
  // console.
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Wide(utf8);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::fputs(Narrow(Wide(utf8), CP_ACP).c_str(), stream);
  std::fflush(stream);
}

#else

std::vector<std::string> ProgramArguments(int argc, char* argv[]) { return std::vector<std::string>(argv, argv + argc); }

void WriteText(std::FILE* stream, const std::string& utf8) {
  std::fputs(utf8.c_str(), stream);
  std::fflush(stream);
}

#endif
