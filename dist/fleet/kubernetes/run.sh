#!/bin/sh
# The shards, then their merge, in one namespace: the results' volume and
# the list (a config map of the list's file) first. Kubernetes has no
# order between Jobs, so this waits for the shards' Job to be over,
# complete or failed, before it starts the merge's.
#   run.sh LIST [NAMESPACE]
set -eu
list=${1:?usage: run.sh LIST [NAMESPACE]}
ns=${2:-default}
here=$(dirname "$0")
kubectl -n "$ns" apply -f "$here/results-claim.yaml"
kubectl -n "$ns" create configmap tessarin-list --from-file=programs.sps="$list" \
  --dry-run=client -o yaml | kubectl -n "$ns" apply -f -
kubectl -n "$ns" apply -f "$here/shards-job.yaml"
# "Complete" when every index passed, "Failed" when one found something
# (status 3) or ran out of retries; either way the journals are there.
until kubectl -n "$ns" get job tessarin-shards \
      -o jsonpath='{range .status.conditions[?(@.status=="True")]}{.type}{"\n"}{end}' |
      grep -qx -e Complete -e Failed; do
  sleep 10
done
kubectl -n "$ns" apply -f "$here/merge-job.yaml"
kubectl -n "$ns" wait --for=condition=complete --timeout=10m job/tessarin-merge
kubectl -n "$ns" logs job/tessarin-merge
