#!/bin/bash
# The merge of an array's runs into one JUnit XML and one HTML report, as a
# job that waits for the array, however its tasks ended (submit.sh submits
# it so):
#
#   sbatch --dependency=afterany:ARRAY_JOB tessarin-merge.sbatch ARRAY_JOB RUNS
#
# RUNS is the number of tasks (N+1 for --array=0-N): a task that never
# started, or left no journal, is an error in the reports, and so is a
# journal cut off by a kill. The reports are fleet.xml and fleet.html in
# results-<array job>/. Its status is tessarin's: 1 when no journal can be
# read, 4 when a report cannot be written.
#SBATCH --job-name=tessarin-merge
#SBATCH --ntasks=1
#SBATCH --output=tessarin-merge-%j.out
set -eu
job=${1:?usage: tessarin-merge.sbatch ARRAY_JOB RUNS}
runs=${2:?usage: tessarin-merge.sbatch ARRAY_JOB RUNS}
results=${TESSARIN_RESULTS:-${SLURM_SUBMIT_DIR:-$PWD}}/results-$job
shopt -s nullglob
journals=("$results"/*.jsonl)
exec "${TESSARIN:-tessarin}" --from-journal "${journals[@]}" --expect-runs "$runs" \
  --junit "$results/fleet.xml" --html "$results/fleet.html"
