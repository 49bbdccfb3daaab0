#!/bin/sh
# Runs tessarin on an X server of the container's own, started with
# -displayfd so that it takes a free number itself, and ended with the
# run. The container's entry point for the suite's shards while the
# program has no such option of its own.
set -u
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
read -r number <"$dir/display"
/usr/local/bin/tessarin -display ":$number" "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$dir"
exit "$status"
