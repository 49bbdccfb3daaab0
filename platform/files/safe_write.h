#pragma once
// Writing a whole file so that a failure never destroys the file that was
// there before: the bytes go to a new file beside it, which then takes its
// place. A symbolic link stays a link: the file it leads to is the one
// replaced. Where nothing can be written beside an existing file that may
// itself be written (its folder is not writable, or it cannot be replaced
// by renaming), the bytes are written into it in place. A device or a FIFO
// (/dev/null; NUL and CON on Windows, as file_calls.h tells them) is only
// ever written as it is, without waiting for a reader: a FIFO that no one
// reads fails at once, and one whose reader takes no byte for a few seconds
// fails then.
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

struct WriteFailure {
  enum class Stage { Create, Write } stage;
  std::error_code error;  // the system's, by its errno value
};

std::optional<WriteFailure> ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// Whether ReplaceFileContents would find a way to write there now, found
// without touching the file: 0 when the file the name leads to is a device
// or a FIFO that may be written, or is new or existing in a folder that
// takes a new file (a file is made there and removed again), or is an
// existing file that may be written in place where its folder takes none.
// Else the system's error, by the errno value of the reason: EISDIR for a
// folder, ENOENT or ENOTDIR for a folder that is not there, EROFS or EACCES
// for a place that takes nothing.
std::error_code ReplaceFileProblem(const std::filesystem::path& path);

