#!/bin/bash
# Submits a soak of RUNS seeds as a Slurm job array and its merge, which
# waits for every task however it ends (afterany), and prints both job ids:
#
#   dist/fleet/slurm/submit.sh LIST MINUTES RUNS [sbatch options...]
#
# The options (a partition, --time a few minutes over MINUTES, an account)
# go to both jobs. Results: results-<array job>/ beside where it was run.
set -eu
here=$(dirname "$(readlink -f "$0")")
list=${1:?usage: submit.sh LIST MINUTES RUNS [sbatch options...]}
minutes=${2:?usage: submit.sh LIST MINUTES RUNS [sbatch options...]}
runs=${3:?usage: submit.sh LIST MINUTES RUNS [sbatch options...]}
shift 3
array=$(sbatch --parsable "$@" --array=0-$((runs - 1)) "$here/tessarin-array.sbatch" "$list" "$minutes")
array=${array%%;*}
merge=$(sbatch --parsable "$@" --dependency=afterany:"$array" "$here/tessarin-merge.sbatch" "$array" "$runs")
echo "$array ${merge%%;*}"
