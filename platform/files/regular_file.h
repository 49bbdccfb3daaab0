#pragma once
// Opening a file for reading. Only a regular file is opened: a FIFO, a
// device or a directory of that name is refused at once, and the opening
// never waits for a writer or a device.
#include <cstdio>
#include <filesystem>

struct ReadOpening {
  std::FILE* file = nullptr;  // owned by the caller once opened
  int error = 0;              // the errno value when the name could not be opened
  bool notRegular = false;    // the name is there but is no regular file
};

ReadOpening OpenRegularFile(const std::filesystem::path& path);
