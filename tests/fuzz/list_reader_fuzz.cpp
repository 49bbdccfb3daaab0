// A whole list file through Open, ReadCount and ReadEntry: whatever the
// bytes, the reader either reads or fails with an I/O error.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "main/lists/program_list.h"
#include "platform/errors/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("list", 0);
  if (fd < 0) std::abort();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);

  ProgramListReader reader;
  try {
    reader.Open(path);
    const std::int32_t count = reader.ReadCount();
    const std::int32_t entries = std::clamp(count, 0, 64);
    for (std::int32_t i = 0; i < entries; ++i) {
      const ProgramListEntry entry = reader.ReadEntry();
      for (int t = 0; t < ProgramListEntry::kTexts; ++t) {
        // No text can hold a line end or the end-of-text byte.
        if (entry.Text(t).find_first_of(std::string("\r\n\x1A", 3)) != std::string::npos) std::abort();
      }
    }
  } catch (const EInOutError& e) {
    if (e.ErrorCode() != 106) std::abort();  // a memory file never fails but on its count
  }
  reader.Close();
  return 0;
}
