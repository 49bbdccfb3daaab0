// A whole list through ReadCount and ReadEntry: whatever the bytes, the
// reader either reads or fails on its count.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "main/lists/program_list.h"
#include "platform/errors/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ProgramListReader reader;
  try {
    reader.OpenText(std::string_view(reinterpret_cast<const char*>(data), size));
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
    if (e.ErrorCode() != 106) std::abort();  // bytes at hand never fail but on their count
  }
  reader.Close();
  return 0;
}
