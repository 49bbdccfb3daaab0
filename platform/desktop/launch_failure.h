#pragma once
// What a failed launch's code means, as the operator reads it: the codes of
// the shell's "open" verb, the same on every system.
#include <cstdint>
#include <string>

namespace desktop {

// In UTF-8, with the code itself: "файл не найден (2)".
std::string LaunchFailureText(std::uint32_t code);

}  // namespace desktop
