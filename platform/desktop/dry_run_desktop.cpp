#include "platform/desktop/dry_run_desktop.h"

namespace desktop {

std::uint32_t DryRunDesktop::Launch(const std::string& file) {
  if (const std::uint32_t found = CheckLaunch(file); found <= kLaunchFailureLimit) return found;
  return numbers_.Take();
}

bool DryRunDesktop::TerminateProcess(Handle process, std::uint32_t) { return process != 0; }

}  // namespace desktop
