#!/bin/sh
# The shards, then their merge: Kubernetes has no order between Jobs, so
# this waits for the first to be over, complete or failed, before it
# starts the second.
#   run.sh [NAMESPACE]
set -eu
ns=${1:-default}
here=$(dirname "$0")
kubectl -n "$ns" apply -f "$here/shards-job.yaml"
# "complete" when every index passed, "failed" when one found something
# (status 3) or ran out of retries; either way the journals are there.
until kubectl -n "$ns" get job tessarin-shards \
      -o jsonpath='{range .status.conditions[?(@.status=="True")]}{.type}{"\n"}{end}' |
      grep -qx -e Complete -e Failed; do
  sleep 10
done
kubectl -n "$ns" apply -f "$here/merge-job.yaml"
kubectl -n "$ns" wait --for=condition=complete --timeout=10m job/tessarin-merge
