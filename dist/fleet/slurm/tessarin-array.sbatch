#!/bin/bash
# One seed of a soak a task of a Slurm job array, each on an X server of its
# own (--xvfb: no DISPLAY is needed on the node, and tasks that share a node
# never share a display). Submit it with its merge by submit.sh, or alone:
#
#   sbatch --array=0-99 tessarin-array.sbatch LIST [MINUTES]
#
# Task i runs seed TESSARIN_SEED_BASE + i (0 by default), labelled
# slurm-<array job>_<task>, and writes its journal, JUnit XML and HTML report
# as <seed>.jsonl, .xml and .html into results-<array job>/, in the folder it
# was submitted from (TESSARIN_RESULTS names another).
#
# The task's status is tessarin's, so the array's state and each task's
# ExitCode in squeue/sacct tell what happened (the array's status is the
# highest of its tasks'):
#   0      COMPLETED: the run ended normally, nothing found.
#   1      FAILED: no display (Xvfb missing on the node), a start that failed;
#          the node's problem, not the programs': run the task again.
#   2      FAILED: a bad option or an output that cannot be written where it
#          is named: this script or its arguments are wrong.
#   3      FAILED: a finding (a crash, a hang, a limit gone over, a failed
#          launch); its journal and reports say which. Do not retry: the
#          seed replays it.
#   4      FAILED: a report or the journal could not be written (a full disk).
#   128+N  signal N stopped the run: 143 is Slurm's SIGTERM at the time
#          limit or scancel; the reports are written all the same. A task
#          killed outright leaves a journal cut off, which the merge shows
#          as an error.
#SBATCH --job-name=tessarin
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --output=tessarin-%A_%a.out
set -eu
list=${1:?usage: sbatch --array=0-N tessarin-array.sbatch LIST [MINUTES]}
minutes=${2:-30}
results=${TESSARIN_RESULTS:-${SLURM_SUBMIT_DIR:-$PWD}}/results-${SLURM_ARRAY_JOB_ID:?not a task of an array}
seed=$((${TESSARIN_SEED_BASE:-0} + SLURM_ARRAY_TASK_ID))
mkdir -p "$results"
exec "${TESSARIN:-tessarin}" --xvfb --list "$list" --minutes "$minutes" --delay 1 --start --seed "$seed" \
  --label "slurm-${SLURM_ARRAY_JOB_ID}_${SLURM_ARRAY_TASK_ID}" \
  --journal "$results/$seed.jsonl" --junit "$results/$seed.xml" --html "$results/$seed.html" --quit-at-end
