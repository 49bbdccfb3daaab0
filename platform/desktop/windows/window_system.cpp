#include "platform/desktop/window_system.h"

namespace desktop {

// The desktop of Windows is there as long as the program runs.
bool WindowSystemAnswers(const std::string&, const std::string&) { return true; }

void UseDisplay(const std::string&) {}

}  // namespace desktop
