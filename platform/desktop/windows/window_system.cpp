#include "platform/desktop/window_system.h"

namespace desktop {

// The desktop of Windows is there as long as the program runs.
WindowSystem UseWindowSystem(const WindowSystemWish&) { return {"windows", {}, "windows", {}}; }

}  // namespace desktop
