#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound server goes away under a running listen and comes back: listen must neither crash
# nor hang, must say what happened, and must keep printing its readings to the end.
#   server-loss-e2e.sh LISTEN PULSE_SCRIPT PULSE_DIR
set -euo pipefail
listen=${1:?listen program}
pulse=${2:?pulse-server.sh}
dir=${3:?work folder of the server}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

timeout 30 "$listen" listen --json --seconds 10 >"$out/readings.jsonl" 2>"$out/listen.err" &
listener=$!
sleep 1
"$pulse" stop "$dir"
sleep 1.5
"$pulse" start "$dir"
rc=0
wait "$listener" || rc=$?

lines=$(wc -l <"$out/readings.jsonl")
echo "server-loss-e2e: exit status $rc, $lines readings"
grep 'listen:' "$out/listen.err" || true
fail() {
    echo "server-loss-e2e: $1" >&2
    cat "$out/listen.err" >&2
    exit 1
}
((rc == 0)) || fail "listen ended with status $rc (124: it hung)"
((lines == 100)) || fail "expected 100 readings, one per tick to the end"
grep -Eq 'listen: The audio input "default" (stopped|delivers no sound); reopening it' "$out/listen.err" ||
    fail "listen did not report the lost input"
