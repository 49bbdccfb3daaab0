#pragma once
// File names are fixed, relative to the working directory and matched
// without regard to case; and the names a command line gives, in the
// system's own form all the way to the file.
#include <filesystem>
#include <string>
#include <string_view>

// The file that a name (in code page 1251) stands for in a directory: the
// entry of exactly that name, else one whose name differs only in case,
// else the name as given. An entry whose name has no form in the code page
// is none of them.
std::filesystem::path ResolveFileName(const std::filesystem::path& dir, const std::string& name);

// Whether a file of that name exists; a directory does not count. A FIFO or
// a device does: it is there, and opening it for reading is refused
// (regular_file.h).
bool FileExists(const std::filesystem::path& dir, const std::string& name);
// The same for a name already resolved.
bool IsFile(const std::filesystem::path& path);

// Whether two names, relative to the working directory, stand for one file:
// the same file once it exists (symbolic links followed, a dangling one to
// where it leads), or, whether it exists or not, one name in one directory
// to the lookup, which matches names without regard to case. A character
// device is one file with nothing: what is written to it replaces nothing,
// so /dev/null may take every output, and NUL or CON on Windows, as the
// system tells them (file_calls.h).
bool NameOneFile(const std::filesystem::path& a, const std::filesystem::path& b);

// A file name given in UTF-8, as on the command line, as the system names
// files (its bytes on Linux, UTF-16 on Windows, every character kept); and a
// name back in UTF-8.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8OfPath(const std::filesystem::path& path);
