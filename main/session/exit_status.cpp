#include "main/session/exit_status.h"

int ExitStatus(const RunOutcome& outcome, int loopStatus) {
  if (outcome.stopSignal != 0) return kExitBySignal + outcome.stopSignal;
  if (outcome.startFailed) return kExitStartFailed;
  if ((outcome.crashed || outcome.hung || outcome.overLimit || outcome.launchFailed) && outcome.startedByStart) return kExitCrash;
  if (outcome.writeFailed) return kExitNotWritten;
  return loopStatus;
}
