#include "platform/text/program_io.h"

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include <mutex>
#include <set>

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

namespace {

// Whether the place a stream's handle leads to has had nothing yet: a file
// that is still empty (one appended to has its own beginning, and the
// other stream sent to the same file finds the first's text there); a
// pipe or a device until the program's first text into it.
bool AtItsStart(HANDLE handle) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
      LARGE_INTEGER size{};
      return GetFileSizeEx(handle, &size) && size.QuadPart == 0;
    }
    case FILE_TYPE_PIPE:
    case FILE_TYPE_CHAR: {
      static std::mutex mutex;
      static std::set<HANDLE> begun;
      std::lock_guard lock(mutex);
      return begun.insert(handle).second;
    }
    default: return false;
  }
}

}  // namespace

// A console shows UTF-16 as it is. A file or a pipe gets UTF-8, which
// reads back the same on any Windows (the ANSI code page would turn the
// Russian into question marks on all but a Russian one), after the byte
// order mark by which Windows' readers know it for UTF-8.
void WriteText(std::FILE* stream, const std::string& utf8) {
  std::fflush(stream);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    const std::wstring wide = Wide(utf8);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  if (handle != INVALID_HANDLE_VALUE && AtItsStart(handle)) std::fputs(windows_text::kUtf8Mark, stream);
  std::fputs(utf8.c_str(), stream);
  std::fflush(stream);
}

#else

std::vector<std::string> ProgramArguments(int argc, char* argv[]) { return std::vector<std::string>(argv, argv + argc); }

void WriteText(std::FILE* stream, const std::string& utf8) {
  std::fputs(utf8.c_str(), stream);
  std::fflush(stream);
}

#endif
