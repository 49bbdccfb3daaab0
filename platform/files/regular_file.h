#pragma once
// Reading a file whole. Only a regular file is read: a FIFO, a device or a
// directory of that name is refused at once, and the reading never waits
// for a writer or a device.
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

struct FileRead {
  std::string bytes;        // the file's bytes, once read
  std::error_code error;    // the system's, when the file could not be opened or read
  bool notRegular = false;  // the name is there but is no regular file
  bool tooLarge = false;    // the file holds more bytes than were asked for at most
  bool Read() const { return !error && !notRegular && !tooLarge; }
};

// Reads at most `limit` bytes; a larger file is not read beyond them.
FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

// Reads the first `limit` bytes at most and keeps them; tooLarge then says
// that the file goes on beyond them.
FileRead ReadRegularFileStart(const std::filesystem::path& path, std::size_t limit);
