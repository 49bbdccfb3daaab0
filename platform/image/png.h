#pragma once
// A picture as PNG bytes (8-bit RGB, no transparency), by the system's own
// encoder: libpng on Linux, the Windows Imaging Component on Windows.
// Throws std::runtime_error, with the encoder's reason, when it cannot.
#include <string>

#include "platform/image/picture.h"

namespace image {

std::string PngOf(const Picture& picture);

}  // namespace image
