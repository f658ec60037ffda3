#!/usr/bin/env bash
# Runs a test program in a session of its own and fails when any process of
# that session (a web engine helper) is still there after the program ended.
# Usage: no-helper-left.sh PROGRAM [ARGS...]
set -uo pipefail
setsid "$@" &
pid=$!
wait "$pid"
status=$?
left=""
for _ in $(seq 40); do
    left="$(ps -eo pid=,sid= | awk -v s="$pid" '$2 == s {print $1}')"
    [[ -z "$left" ]] && break
    sleep 0.05
done
if [[ -n "$left" ]]; then
    echo "processes of the test's session still running: $(ps -o pid=,comm= -p $(echo $left | tr ' ' ','))" >&2
    for p in $left; do kill -9 "$p" 2>/dev/null || true; done
    exit 1
fi
exit "$status"
