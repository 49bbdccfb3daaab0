#include "main/scripting/exit_status.h"

int ExitStatus(const RunOutcome& outcome, int loopStatus) {
  if (outcome.startFailed) return kExitStartFailed;
  if (outcome.crashed && outcome.startedByStart) return kExitCrash;
  if (outcome.writeFailed) return kExitNotWritten;
  return loopStatus;
}
