/*
 * Numbers pretended launches and answers pretended kills.
 */
#include "platform/desktop/dry_run_desktop.h"

namespace desktop {

std::uint32_t DryRunDesktop::Launch(const std::string& file) {
  if (const std::uint32_t found = CheckLaunch(file); found <= kLaunchFailureLimit) return found;
  const std::uint32_t launch = nextLaunch_++;
  // After 4294967295 the counter wraps to 0, so it restarts at 33, above the failure codes.
  if (nextLaunch_ <= kLaunchFailureLimit) nextLaunch_ = kLaunchFailureLimit + 1;
  return launch;
}

bool DryRunDesktop::TerminateProcess(Handle process, std::uint32_t) { return process != 0; }

}  // namespace desktop
