#pragma once
#include <cstdint>
#include <string>

namespace desktop::linux_impl {

// Opens a file the way the desktop's "open" verb does: an executable (a
// path, or a name found on PATH) is started directly, any other existing
// file is handed to xdg-open. No shell ever sees the name. The started
// program is detached: its own session, standard streams on /dev/null, no
// inherited descriptors, and it is reaped when it ends. Returns its process
// identifier, or a failure code of 32 or below.
std::uint32_t OpenFile(const std::string& file);

}  // namespace desktop::linux_impl
